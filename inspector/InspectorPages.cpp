// The pages' text.
#include "inspector/InspectorPages.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace inspector {

using nlohmann::json;

namespace {

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx; "·" is C2 B7, and
// only B7 matches.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the code point `n` of s (s.size() when past the end).
size_t Offset(const std::string& s, size_t n) {
  // Moves by whole characters, so a cut never splits one: in "a→b", n = 2 gives byte 4, because
  // the arrow takes three bytes.
  size_t i = 0;
  for (size_t cp = 0; i < s.size() && cp < n; ++cp) {
    ++i;
    while (i < s.size() && Continuation(static_cast<unsigned char>(s[i]))) ++i;
  }
  return i;
}

// Widths are counted in characters, as byte counts would leave text with "·" or "→" short of its
// column. Text longer than w is kept whole and pushes the rest of the row to the right.
std::string Pad(const std::string& s, size_t w) {
  size_t n = TextWidth(s);
  return n >= w ? s : s + std::string(w - n, ' ');
}

// The counterpart of Pad for numbers: with w = 5, "42" gets three leading spaces. An oversized
// value is not cut here either.
std::string Right(const std::string& s, size_t w) {
  size_t n = TextWidth(s);
  return n >= w ? s : std::string(w - n, ' ') + s;
}

// Turns a value of whatever type into text, so the pages need not test for null. Strings come out
// bare, and arrays and objects as JSON.
std::string Str(const json& j) {
  if (j.is_null()) return "-";
  if (j.is_string()) return j.get<std::string>();
  if (j.is_boolean()) return j.get<bool>() ? "yes" : "no";
  // Has to precede the general number test, which is also true for integers; otherwise a count of
  // 3 would read "3.00".
  if (j.is_number_integer() || j.is_number_unsigned()) return std::to_string(j.get<long long>());
  if (j.is_number()) {
    char b[32];
    // The buffer bounds the output, so a huge number is cut short instead of running over.
    std::snprintf(b, sizeof b, "%.2f", j.get<double>());
    return b;
  }
  return j.dump();
}

// Unlike Str, shows "?" for anything but a boolean, so an unknown state is not taken for "no".
std::string YesNo(const json& j) { return j.is_boolean() ? (j.get<bool>() ? "yes" : "no") : "?"; }

std::string Percent(const json& j) {
  if (!j.is_number()) return "-";
  // A share of 0.667 becomes "67%"; rounding to the nearest keeps it from showing as 66%.
  return std::to_string(int(std::lround(j.get<double>() * 100))) + "%";
}

std::string Seconds(const json& j) {
  if (!j.is_number()) return "-";
  char b[32];
  std::snprintf(b, sizeof b, "%.2f s", j.get<double>());
  return b;
}

// The quotes make an empty string or stray spaces visible. Other types go through Str, so null
// still reads "-".
std::string Quoted(const json& j) { return j.is_string() ? "\"" + j.get<std::string>() + "\"" : Str(j); }

// Explains where a setting came from. With document A and value "1", "absent" gives: A document:
// absent, so "1". With "fallback" and base B it ends in: B's "1". Other cases are reported as the
// document's own value.
std::string From(const json& src) {
  if (!src.is_object()) return "start value (never read)";
  std::string doc = src.value("document", "");
  std::string how = src.value("how", "");
  // In an object the "value" key has to be there, since indexing a const json by a missing key is
  // not allowed; the other keys have defaults.
  if (how == "absent") return doc + " document: absent, so " + Quoted(src["value"]);
  if (how == "fallback") return doc + " document: absent, so " + src.value("base", "") + "'s " + Quoted(src["value"]);
  return doc + " document: " + Quoted(src["value"]);
}

// Gathers a page line by line and wraps each text as it is added, so the page functions need not
// know the width.
class Lines {
 public:
  explicit Lines(int columns) : columns_(columns < 20 ? 20 : columns) {}
  // The indent applies to continuation lines; spaces at the start of the first line are the
  // caller's own.
  void Add(const std::string& line, int indent = 4) {
    for (auto& l : WrapLine(line, columns_, indent)) out_.push_back(l);
  }
  void Blank() { out_.emplace_back(); }
  // Moves the lines out, so it has to be the last call on the object.
  std::vector<std::string> Take() { return std::move(out_); }
  int columns() const { return columns_; }

 private:
  int columns_;
  std::vector<std::string> out_;
};

// Column widths 5, 5, 5, 4, 4 and 6, 29 characters in all, which must stay equal to those of
// kCountsHead.
std::string CountsRow(const json& c) {
  return Right(Str(c["requests"]), 5) + Right(Str(c["fills"]), 5) + Right(Str(c["impressions"]), 5) +
         Right(Str(c["clicks"]), 4) + Right(Str(c["rewards"]), 4) + Right(Percent(c["fill_rate"]), 6);
}

// Each title is right-aligned over its CountsRow column; change the two together.
const char* kCountsHead = "  req fill  imp clk rew fill%";

// One placement's block. Keys read with [] must be in the snapshot, even if null; those that may
// be missing are tested with contains or read with a default.
void PlacementBlock(Lines& L, const json& p) {
  L.Add(Str(p["name"]) + " · placement " + Str(p["mp_id"]) + " · " + Str(p["format"]) + " · " + Str(p["mode"]) + ": " +
        Str(p["walk"]));
  L.Add("  order " + Str(p["order_attribute"]) + " = " + Quoted(p["order_text"]) + "  (" + From(p["order_from"]) + ")", 6);
  if (!p["unknown_names"].empty()) {
    std::string u;
    for (auto& n : p["unknown_names"]) u += (u.empty() ? "" : ", ") + Str(n);
    L.Add("  names no adapter here answers (they count as no ad): " + u, 6);
  }
  const json& c = p["cursor"];
  // Two kinds of cursor exist, told apart by their keys: a rotating one with slots, and one that
  // only counts ban_attempt. Any other value prints no cursor line.
  if (c.is_object() && c.contains("count_Network")) {
    // Becomes a list such as "0:x 1:- 2:y", where "-" marks a slot without a network.
    std::string slots;
    for (size_t i = 0; i < c["slots"].size(); ++i)
      slots += (i ? " " : "") + std::to_string(i) + ":" + (c["slots"][i].is_null() ? "-" : Str(c["slots"][i]));
    L.Add("  cursor: count_Network " + Str(c["count_Network"]) + " → slot " + Str(c["position"]) + " (" +
              (c["next"].is_null() ? "no network" : Str(c["next"])) + " next), max_attempt " + Str(c["max_attempt"]) +
              " of " + Str(c["total_attempt"]) + "; cycle " + slots,
          6);
  } else if (c.is_object() && c.contains("ban_attempt")) {
    L.Add("  cursor: ban_attempt " + Str(c["ban_attempt"]), 6);
  }
  // The state titles take 20 characters, matching the padding of 5, 5, 6 and 4 in the rows below,
  // and "  latency" takes the 9 given to the time.
  L.Add("  " + Pad("network", 8) + Right("pos", 4) + "  init load ready show" + kCountsHead + "  latency  last error", 6);
  for (const json& r : p["networks"]) {
    // A negative position means that the network has no place in the order, so no number is shown.
    std::string pos = r["position"].get<int>() < 0 ? "-" : Str(r["position"]);
    std::string line = "  " + Pad(Str(r["network"]), 8) + Right(pos, 4) + "  " + Pad(YesNo(r["initialised"]), 5) +
                       Pad(YesNo(r["loading"]), 5) + Pad(YesNo(r["ready"]), 6) + Pad(YesNo(r["showing"]), 4) +
                       CountsRow(r["ledger"]) + Right(Seconds(r["last_fill_latency"]), 9) + "  " +
                       (r["last_error"].is_null() ? "" : Str(r["last_error"]));
    // The deep continuation indent keeps a long error text clear of the network column.
    L.Add(line, 12);
  }
  // Not each placement has presenters; without the key the block simply goes on.
  if (p.contains("presenters"))
    for (const json& n : p["presenters"])
      L.Add("  screen " + Str(n["object"]) + " (" + Str(n["type"]) + ", " + Str(n["place"]) + "): " + Str(n["state"]) +
                (Str(n["network"]).empty() ? "" : " · " + Str(n["network"])) +
                (Str(n["unit_id"]).empty() ? "" : " " + Quoted(n["unit_id"]) + " try " + Str(n["attempt"])) +
                (n["last_error"].is_null() ? "" : " · last error: " + Str(n["last_error"])) +
                (n.value("buttons_held", false) ? " · buttons held" : ""),
            8);
  if (p["last_decision"].is_string()) L.Add("  last: " + Str(p["last_decision"]), 8);
}

// The placements are listed even when the manager is absent; only the line of shared counters
// depends on it.
void PlacementsPage(Lines& L, const json& s) {
  L.Add("Per placement: the walk, the order as parsed, the cursor, and each network (counts: this placement's ledger lines, tests apart).");
  if (s.value("manager", "") != "present") L.Add("The ad manager is not there yet (it starts with the splash).");
  const json& c = s["counters"];
  // The counters are not an object when there is no manager to read them from, and indexing them
  // would then fail.
  if (c.is_object())
    L.Add("Walk counters (shared by the placements): count_Network " + Str(c["count_Network"]) + ", max_attempt " +
          Str(c["max_attempt"]) + " of " + Str(c["total_attempt"]) + ", lastattempt " + Str(c["lastattempt"]) +
          ", countlastattempt " + Str(c["countlastattempt"]) + " of " + Str(c["lasttotalattempt"]) + ", ban_attempt " +
          Str(c["ban_attempt"]));
  for (const json& p : s["placements"]) {
    L.Blank();
    PlacementBlock(L, p);
  }
}

void NetworksPage(Lines& L, const json& s) {
  // Decides between the manager's two lines and a short notice; the ledger and the rest of the
  // page follow in both cases.
  const json& c = s["counters"];
  if (c.is_object()) {
    L.Add("Manager: count_Network " + Str(c["count_Network"]) + " (cycle " + Str(c["total_AdNetwork"]) + "), max_attempt " +
          Str(c["max_attempt"]) + " of " + Str(c["total_attempt"]) + ", lastattempt " + Str(c["lastattempt"]) +
          ", countlastattempt " + Str(c["countlastattempt"]) + " of " + Str(c["lasttotalattempt"]) + ", ban_attempt " +
          Str(c["ban_attempt"]));
    L.Add("Banners: is_admobbaner " + YesNo(c["is_admobbaner"]) + ", is_facebookbaner " + YesNo(c["is_facebookbaner"]) +
          ", is_unitybanner " + YesNo(c["is_unitybanner"]) + ", is_nativebanercheck " + YesNo(c["is_nativebanercheck"]) +
          "; a full-screen ad is up: " + YesNo(c["full_screen_ad_up"]));
  } else {
    L.Add("The ad manager is not there yet.");
  }
  L.Blank();
  L.Add("Ledger, all placements (tests apart)");
  // The first two columns are 9 and 15 wide here, because a row stands for a network and format
  // pair; the rows below use the same widths.
  L.Add("  " + Pad("network", 9) + Pad("format", 15) + kCountsHead + "  latency  last error");
  for (const json& t : s["ledger"]["totals"]) {
    L.Add("  " + Pad(Str(t["network"]), 9) + Pad(Str(t["format"]), 15) + CountsRow(t) +
              Right(Seconds(t["last_fill_latency"]), 9) + "  " + (t["last_error"].is_null() ? "" : Str(t["last_error"])),
          12);
  }
  L.Add("  " + Str(s["ledger"]["lines"]) + " lines, " + Str(s["ledger"]["test_lines"]) + " of tests");
  L.Blank();
  L.Add("Banner kinds");
  for (const json& b : s["banner_kinds"]) {
    L.Add("  " + Pad(Str(b["network"]) + " " + Str(b["kind"]), 16) + " loading " + YesNo(b["loading"]) + ", loaded " +
              YesNo(b["loaded"]) + ", showing " + YesNo(b["showing"]) + " · req " + Str(b["ledger"]["requests"]) +
              " fill " + Str(b["ledger"]["fills"]) + " imp " + Str(b["ledger"]["impressions"]) + " · " + Quoted(b["unit_id"]),
          6);
  }
  L.Blank();
  const json& h = s["house_ads"];
  L.Add("House ads (BackFillEnabled " + YesNo(h["back_fill_enabled"]) + ")");
  // Prints the size before the entries, so an empty list still shows as "(0):".
  auto list = [&](const char* what, const json& l) {
    std::string t = "  " + std::string(what) + " (" + std::to_string(l.size()) + "):";
    for (auto& u : l) t += " " + Str(u);
    L.Add(t, 6);
  };
  list("GIF list", h["gif_list"]);
  // Null means that there is no handler at all, which is told apart from a handler that has
  // nothing ready.
  L.Add("    decoded and ready to show: " + (h["gifs_decoded"].is_null() ? std::string("no GIF handler") : YesNo(h["gifs_decoded"])));
  if (h.contains("gif_handler")) {
    const json& g = h["gif_handler"];
    std::string t = "    GIF handler: " + std::to_string(g["loaded"].size()) + " decoded";
    for (auto& gif : g["loaded"]) t += "; " + Str(gif["name"]) + " " + Str(gif["width"]) + "x" + Str(gif["height"]) + ", " + Str(gif["frames"]) + " frames";
    // Flags that are missing count as false, so just the activities under way are added.
    t += std::string(g.value("downloading", false) ? "; downloading" : "") + (g.value("reading_cache", false) ? "; reading the cache" : "") +
         (g.value("loader_running", false) ? "; loader running" : "");
    L.Add(t, 8);
  }
  list("full-screen list", h["full_screen_list"]);
  L.Add("    first picture saved and ready: " + (h["full_screen_ready"].is_null() ? std::string("no picture prefetcher") : YesNo(h["full_screen_ready"])));
  if (h.contains("picture_saver"))
    L.Add("    prefetcher: next " + Str(h["picture_saver"]["next"]) + (h["picture_saver"].value("first_pending", false) ? ", first still to come" : "") +
          (h["picture_saver"].value("all_done", false) ? ", every picture done" : ""), 8);
  // Present in the snapshot only when there is a turn to report, hence the test.
  if (h.contains("rotation"))
    L.Add("  rotation: the " + Str(h["rotation"]["next"]) + " has the next turn (lastattempt " +
          Str(h["rotation"]["lastattempt"]) + "), tries " + Str(h["rotation"]["countlastattempt"]) + " of " +
          Str(h["rotation"]["lasttotalattempt"]));
  L.Blank();
  L.Add("On screen now");
  if (s["on_screen"].empty()) L.Add("  no ad");
  for (const json& o : s["on_screen"])
    L.Add("  " + Str(o["network"]) + " " + Str(o["format"]) + " " + Quoted(o["unit_id"]) +
          (Str(o["ad_placement"]).empty() ? "" : " for " + Str(o["ad_placement"])) + (o.value("test", false) ? " (test)" : ""));
  L.Blank();
  const json& a = s["analytics"];
  L.Add("Analytics names checked: firebase " + Str(a["checked_names"]["firebase"]) + ", facebook " +
        Str(a["checked_names"]["facebook"]) + ", flurry " + Str(a["checked_names"]["flurry"]) + "; breaking a rule: " +
        std::to_string(a["warnings"].size()));
  // A name can break several rules at once; they are joined with "; " under the one name.
  for (const json& w : a["warnings"]) {
    std::string problems;
    for (auto& p : w["problems"]) problems += (problems.empty() ? "" : "; ") + Str(p);
    L.Add("  " + Str(w["service"]) + " " + Quoted(w["name"]) + ": " + problems, 6);
  }
}

void DecisionsPage(Lines& L, const json& s) {
  const json& d = s["decisions"];
  // The snapshot may hold fewer decisions than were made, so both numbers are shown, such as the
  // last 50 of 320.
  L.Add("The last " + std::to_string(d.size()) + " of " + Str(s["decisions_total"]) + " decisions, newest first");
  // The array runs from oldest to newest, so it is walked from the end.
  for (auto it = d.rbegin(); it != d.rend(); ++it) {
    L.Blank();
    L.Add("#" + Str((*it)["seq"]) + "  " + Seconds((*it)["real_time"]) + "  " + Str((*it)["text"]), 6);
  }
}

void ConfigPage(Lines& L, const json& s) {
  const json& c = s["config"];
  L.Add("Documents this run (next: " + Str(c["next_document"]) + ", fetch outcome " + Str(c["fetch_outcome"]) + ")");
  if (c["documents"].empty()) L.Add("  none parsed yet");
  for (const json& d : c["documents"]) {
    std::string t = "  " + Pad(Str(d["document"]), 8) + " at " + Seconds(d["real_time"]) + ": ";
    // A parsed document has a record count, a failed one a stage and an error; only the keys of
    // the matching case are read.
    if (d.value("parsed", false))
      t += "parsed, " + Str(d["records"]) + " record" + (d["records"].get<int>() == 1 ? "" : "s");
    else
      t += "failed to " + Str(d["stage"]) + ": " + Str(d["error"]);
    L.Add(t, 6);
  }
  L.Add("  account document " + Quoted(c["account_address"]) + ", global document " + Quoted(c["global_address"]), 6);
  L.Blank();
  // The count is given first and the texts follow; with no errors, "none" ends the section because
  // the loop has nothing to print.
  L.Add("Errors this run: " + (c["errors"].empty() ? std::string("none") : std::to_string(c["errors"].size())));
  for (const json& e : c["errors"]) L.Add("  " + Str(e), 6);
  L.Blank();
  L.Add("Switches (value, then where it came from)");
  // The name takes 24 columns and the value 5, so the origins line up for names shorter than that.
  for (const json& sw : c["switches"])
    L.Add("  " + Pad(Str(sw["attribute"]), 24) + Pad(YesNo(sw["value"]), 5) + From(sw["from"]), 8);
  L.Blank();
  const json& h = c["house_ads"];
  L.Add("House-ad lists (BackFillEnabled " + YesNo(h["back_fill_enabled"]) + ")");
  // Pairs a heading with the key of its list, so both lists go through the same code.
  for (auto [what, key] : {std::pair{"GIF house ads", "gif_list"}, std::pair{"full-screen house pictures", "full_screen_list"}}) {
    std::string t = "  " + std::string(what) + " (" + std::to_string(h[key].size()) + "):";
    for (auto& u : h[key]) t += " " + Str(u);
    L.Add(t, 6);
  }
  L.Add("  cross promotion: " + Quoted(h["cross_promo_packages"]), 6);
  std::string packages;
  // This loop and the next fill one string; the separator depends on whether it is empty, so the
  // comma between the two lists comes out right even if the first has no entries.
  for (auto& p : h["packages"]) packages += (packages.empty() ? "" : ", ") + Str(p);
  for (auto& p : h["android_packages"]) packages += (packages.empty() ? "" : ", ") + Str(p);
  L.Add("  packages: " + (packages.empty() ? "-" : packages), 6);
  // Shared by both dialogs, whose snapshot objects must have the same keys.
  auto popup = [&](const char* what, const json& p) {
    std::string t = "  " + std::string(what) + ": switch " + YesNo(p["switch"]) + ", " + Str(p["count"]) + " games";
    // Names and links belong together by index. If there are fewer links than names, the names
    // left over show "-" instead of reading past the end.
    if (p["names"].is_array())
      for (size_t i = 0; i < p["names"].size(); ++i)
        t += "; " + Str(p["names"][i]) + " → " + (i < p["links"].size() ? Str(p["links"][i]) : "-");
    t += "; chosen " + Str(p["chosen_name"]) + " (" + Str(p["chosen_url"]) + ")";
    L.Add(t, 6);
  };
  popup("new-game dialog", h["native_popup"]);
  popup("local new-game dialog", h["local_native_popup"]);
  L.Blank();
  L.Add("Every value the parser read (attribute = value, document)");
  for (const json& v : c["values"]) {
    // Adds a note only for values the document did not hold itself: "absent", or the base they
    // were taken from.
    std::string how = Str(v["how"]);
    std::string note = how == "absent" ? ", absent" : how == "fallback" ? ", from " + Str(v["base"]) : "";
    L.Add("  " + Str(v["attribute"]) + " = " + Quoted(v["value"]) + "  [" + Str(v["document"]) + note + "]", 6);
  }
}

void TestPage(Lines& L, const json& s, const TestChoice& choice) {
  L.Add("Single-network test: loads and shows exactly one network's ad for a placement, outside the walks. Its ledger lines are "
        "marked \"test\"; the walk's counters do not move and no reward is paid.");
  // The choice is the overlay's own state and is passed in; everything else on this page comes
  // from the snapshot.
  L.Add("Chosen: " + choice.placement + " with " + choice.network + " (change them with the buttons above)");
  L.Blank();
  // Not an object when no test is running, which is the other branch.
  const json& cur = s["tests"]["current"];
  if (cur.is_object()) {
    L.Add("Test #" + Str(cur["id"]) + ": " + Str(cur["network"]) + " for " + Str(cur["placement"]) + ", " + Str(cur["format"]) +
              " " + Quoted(cur["unit_id"]),
          6);
    // The latency is a number only once the network has answered, so until then nothing is said
    // about it.
    L.Add("  now: " + Str(cur["state"]) + (Str(cur["detail"]).empty() ? "" : " (" + Str(cur["detail"]) + ")") +
          (cur["latency"].is_number() ? ", answered after " + Seconds(cur["latency"]) : "") +
          (cur.value("rewarded", false) ? ", watched to the end" : ""));
    for (const json& e : cur["events"]) L.Add("    " + Str(e), 6);
  } else {
    L.Add("No test running.");
  }
  const json& hist = s["tests"]["history"];
  if (!hist.empty()) {
    L.Blank();
    L.Add("Earlier tests");
    // Stored oldest first and shown newest first, like the decisions.
    for (auto it = hist.rbegin(); it != hist.rend(); ++it)
      L.Add("  #" + Str((*it)["id"]) + " " + Str((*it)["network"]) + " for " + Str((*it)["placement"]) + ": " + Str((*it)["state"]) +
                ((*it)["latency"].is_number() ? ", answered after " + Seconds((*it)["latency"]) : ""),
            6);
  }
  L.Blank();
  L.Add("Test lines in the ledger");
  // Counts the printed rows, so that "none" appears when all pairs were skipped.
  size_t rows = 0;
  for (const json& p : s["placements"])
    for (const json& r : p["networks"]) {
      const json& t = r["test_ledger"];
      // Pairs without a test request or impression are left out, since otherwise each network of
      // each placement would fill the page with zeros.
      if (t["requests"].get<int>() == 0 && t["impressions"].get<int>() == 0) continue;
      L.Add("  " + Pad(Str(p["name"]), 15) + Pad(Str(r["network"]), 8) + "req " + Str(t["requests"]) + " fill " +
            Str(t["fills"]) + " imp " + Str(t["impressions"]) + " clk " + Str(t["clicks"]) + " rew " + Str(t["rewards"]));
      ++rows;
    }
  if (rows == 0) L.Add("  none");
}

}  // namespace

// The titles serve as tab labels, in the tabs' object names and in the footer, and PageFromName
// compares against them; a changed title therefore also changes the accepted name. A value outside
// the enum gives an empty string.
const char* PageTitle(Page p) {
  switch (p) {
    case Page::Placements: return "Placements";
    case Page::Networks: return "Networks";
    case Page::Decisions: return "Decisions";
    case Page::Config: return "Config";
    case Page::Test: return "Test";
  }
  return "";
}

// The title is lowered but the name is not, so "config" is found and "Config" is not. On failure
// out is left as it was.
bool PageFromName(const std::string& name, Page& out) {
  for (int i = 0; i < kPageCount; ++i) {
    std::string title = PageTitle(Page(i));
    // Goes through unsigned char because tolower is undefined for negative values.
    for (char& c : title) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (title == name) {
      out = Page(i);
      return true;
    }
  }
  return false;
}

// Counts characters and takes each as one column, which fits the fixed-width font of the page
// body.
size_t TextWidth(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if (!Continuation(c)) ++n;
  return n;
}

// Splits a text into lines of at most the given number of characters, the later ones indented. An
// empty text gives one empty line, so there is always at least one.
std::vector<std::string> WrapLine(const std::string& line, int columns, int indent) {
  std::vector<std::string> out;
  // A floor of 8 leaves room for text whatever the caller passes.
  const size_t cols = size_t(columns < 8 ? 8 : columns);
  size_t ind = size_t(indent < 0 ? 0 : indent);
  // An indent above half the width would leave too little room: with 20 columns, 12 becomes 5,
  // leaving 15 for text.
  if (ind * 2 > cols) ind = cols / 4;
  std::string rest = line;
  bool first = true;
  while (true) {
    // Continuation lines lose the indent from their room, so indent and text together stay within
    // the width.
    const size_t room = first ? cols : cols - ind;
    if (TextWidth(rest) <= room) {
      out.push_back(first ? rest : std::string(ind, ' ') + rest);
      break;
    }
    // A byte position for a width in characters; the two differ as soon as the text has a "·" or
    // "→".
    size_t cut = Offset(rest, room);
    // The search includes the position cut itself, so a word that ends exactly at the edge stays
    // whole. With 8 columns, "aaa bbb ccc" has its cut at 8 and the space at 7, so it becomes "aaa
    // bbb" and an indented "ccc".
    size_t space = rest.rfind(' ', cut);
    // Break at the last space in the second half of the line, else mid-word.
    size_t at = (space != std::string::npos && TextWidth(rest.substr(0, space)) > room / 2) ? space : cut;
    std::string head = rest.substr(0, at);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    out.push_back(first ? head : std::string(ind, ' ') + head);
    // Spaces at the break are dropped on both sides, so a continuation line starts with a word
    // right after its indent.
    size_t next = at;
    while (next < rest.size() && rest[next] == ' ') ++next;
    // at is greater than zero in both cases, so the rest gets shorter with each pass and the loop
    // ends.
    rest = rest.substr(next);
    first = false;
    // If only spaces were left after the break, no further line is added.
    if (rest.empty()) break;
  }
  return out;
}

// Builds the text from its arguments alone, with no state of its own, so the same snapshot, width
// and choice give the same lines. The choice matters only to the test page, and a page outside the
// enum gives no lines.
std::vector<std::string> FormatPage(Page page, const json& snapshot, int columns, const TestChoice& choice) {
  Lines L(columns);
  switch (page) {
    case Page::Placements: PlacementsPage(L, snapshot); break;
    case Page::Networks: NetworksPage(L, snapshot); break;
    case Page::Decisions: DecisionsPage(L, snapshot); break;
    case Page::Config: ConfigPage(L, snapshot); break;
    case Page::Test: TestPage(L, snapshot, choice); break;
  }
  return L.Take();
}

}  // namespace inspector
