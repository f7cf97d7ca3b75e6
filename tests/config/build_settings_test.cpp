// The build settings reader (run by the configure step): the shipped file is
// usable; a field of a wrong type, out of its range or missing stops it with
// a message naming the file, the field and the value.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the check script on a settings file: exit status and output.
// CMake wraps long messages over indented lines: compare with every run of
// white space made one space.
std::string Flat(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool space = c == ' ' || c == '\n' || c == '\t';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

int Check(const std::string& file, std::string* out) {
  std::string cmd = std::string(PARKADE_CMAKE) + " -DSETTINGS=" + file + " -P " + PARKADE_SOURCE_DIR +
                    "/config/build_settings_check.cmake 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(BuildSettings, WrongFieldsStopTheBuildNamingFieldAndValue) {
  const std::string dir = (fs::temp_directory_path() / ("parkade-settings-" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  std::ifstream in(std::string(PARKADE_SOURCE_DIR) + "/config/build_settings.json");
  const nlohmann::json shipped = nlohmann::json::parse(in);
  std::string out;
  ASSERT_EQ(Check(std::string(PARKADE_SOURCE_DIR) + "/config/build_settings.json", &out), 0) << out;

  struct Case {
    const char* key;
    nlohmann::json value;  // null with remove: the key is taken out
    const char* message;    // after "<file>: "
    bool remove = false;
  } cases[] = {
      {"product_name", 5, "product_name is 5; it must be a text"},
      {"package_name", true, "package_name is true; it must be a text"},
      {"cipher_pass_phrase", nullptr, "cipher_pass_phrase is null; it must be a text"},
      {"store_app_prefix", nlohmann::json::array({"market://"}), "store_app_prefix is [ \"market://\" ]; it must"},
      {"config_server_port", "8765", "config_server_port is \"8765\"; it must be a whole number from 1 to 65535"},
      {"config_server_port", -1, "config_server_port is -1; it must be a whole number"},
      {"config_server_port", 0, "config_server_port is 0; it must be a whole number"},
      {"config_server_port", 70000, "config_server_port is 70000; it must be a whole number"},
      {"config_server_port", 8765.5, "config_server_port is 8765.5; it must be a whole number"},
      {"config_server_port", 1e300, "config_server_port is 1.0000000000000001e+300; it must be a whole number"},
      {"config_server_port", 18446744073709551615u, "config_server_port is 18446744073709551615; it must be a whole"},
      {"feedback_email", nullptr, "missing key \"feedback_email\"", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    nlohmann::json doc = shipped;
    if (c.remove)
      doc.erase(c.key);
    else
      doc[c.key] = c.value;
    const std::string file = dir + "/settings" + std::to_string(n++) + ".json";
    std::ofstream(file) << doc.dump(2);
    out.clear();
    EXPECT_NE(Check(file, &out), 0);
    EXPECT_NE(Flat(out).find(Flat(file + ": " + c.message)), std::string::npos) << out;
  }
  fs::remove_all(dir);
}

}  // namespace
