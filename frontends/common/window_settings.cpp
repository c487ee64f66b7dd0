#include "frontends/common/window_settings.h"

#include <cstdio>
#include <cstdlib>

namespace front {

namespace {

// The value as the warning shows it: control characters (a stray escape
// sequence would reach the terminal) as "?", and at most 40 characters.
std::string Shown(const std::string& value) {
  std::string out;
  for (char c : value.substr(0, 40)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  if (value.size() > 40) out += "...";
  return out;
}

}  // namespace

WindowSettings ReadWindowSettings(const std::function<const char*(const char*)>& lookup,
                                  std::vector<std::string>& warnings) {
  WindowSettings s;
  const auto warn = [&](const char* name, const std::string& value, const std::string& want,
                        const std::string& used) {
    warnings.push_back(std::string("piq: ") + name + "=" + Shown(value) + " is not " + want + "; using " + used);
  };

  if (const char* v = lookup("PIQ_SCALE"); v && *v) {
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 16) {
      s.scale = static_cast<int>(n);
      s.scale_given = true;
    } else
      warn("PIQ_SCALE", v, "a whole number from 1 to 16", "the largest scale the display holds");
  }
  if (const char* v = lookup("PIQ_FULLSCREEN"); v && *v) {
    const std::string t(v);
    if (t == "1" || t == "yes" || t == "on" || t == "true")
      s.fullscreen = true;
    else if (t == "0" || t == "no" || t == "off" || t == "false")
      s.fullscreen = false;
    else
      warn("PIQ_FULLSCREEN", t, "0 or 1", s.fullscreen ? "1" : "0");
  }
  if (const char* v = lookup("PIQ_ASPECT"); v && *v) {
    // Square pixels or the monitor's shape; a wider ratio would open a
    // window wider than most screens for a picture made for a 4:3 one.
    Aspect a;
    if (ParseAspect(v, a) && (a.num == a.den || a.num * 3 == a.den * 4))
      s.aspect = a.num == a.den ? Aspect{1, 1} : Aspect{4, 3};
    else
      warn("PIQ_ASPECT", v, "1:1 or 4:3", std::to_string(s.aspect.num) + ":" + std::to_string(s.aspect.den));
  }
  return s;
}

WindowSettings WindowSettingsFromEnvironment() {
  std::vector<std::string> warnings;
  const WindowSettings s = ReadWindowSettings([](const char* name) { return std::getenv(name); }, warnings);
  for (const std::string& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
  return s;
}

}  // namespace front
