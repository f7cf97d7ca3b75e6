// A development override of where a server lives, in the manner of an
// emulator's host alias: requests to one origin (scheme://host:port) go to
// another, path and query unchanged. The documents and settings that name
// the first origin stay as they are; only the fetch is redirected. Set at
// start-up, main thread.
#pragma once
#include <string>

namespace eng {

class OriginMap {
 public:
  // Requests whose address starts with `from` (followed by "/", "?", "#" or
  // nothing) go to `to` instead; a later call for the same `from` replaces
  // it. Both are origins without a trailing "/", compared case-insensitively
  // in their scheme and host.
  static void Set(const std::string& from, const std::string& to);
  static void Clear();
  // The address a request to `url` is sent to.
  static std::string Apply(const std::string& url);
};

}  // namespace eng
