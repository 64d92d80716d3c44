// Font matching through fontconfig (see FontMatch.h).
#include "win/gdi/FontMatch.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace win::gdi {
namespace {

// Resolves a LOGFONT to a font face by querying fontconfig, and lists installed styles. MatchFont
// makes up to three queries in turn: the substitute for the face name, the name itself, then a
// generic family. Each goes through matchPattern, and knows rejects an answer that is merely
// fontconfig's default. One mutex guards the configuration, the match cache and the statics filled
// on first use, so the helpers that query fontconfig expect it to be held.
std::mutex& lock() {
  static std::mutex m;
  return m;
}

FcConfig* config() {
  static FcConfig* c = FcInitLoadConfigAndFonts();
  return c;
}

struct Found {
  std::string family, style, path;
  int index = 0;
};

// Fontconfig answers with the closest font it has, so true means that some file was found, not
// that the family exists. The output is written only when a file is returned.
bool matchPattern(const char* family, int weight, bool italic, Found* out) {
  FcPattern* p = FcPatternCreate();
  if (family && *family) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Fontconfig has its own weight scale, on which 400 becomes 80 and 700 becomes 200.
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : 400));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  // Both substitutions must run before FcFontMatch: the first applies the configured aliases, the
  // second fills in what the pattern leaves open.
  FcConfigSubstitute(config(), p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* m = FcFontMatch(config(), p, &result);
  FcPatternDestroy(p);
  if (!m) return false;
  FcChar8 *file = nullptr, *fam = nullptr, *style = nullptr;
  int index = 0;
  const bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    // The strings belong to the matched pattern, so they are copied before it is destroyed.
    out->path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    out->index = index;
    if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch) out->family = reinterpret_cast<const char*>(fam);
    if (FcPatternGetString(m, FC_STYLE, 0, &style) == FcResultMatch) out->style = reinterpret_cast<const char*>(style);
  }
  FcPatternDestroy(m);
  return ok;
}

// Whether fontconfig knows the family itself (or through one of its aliases) rather than
// answering with the default it gives for any unknown name.
bool knows(const char* family, const Found& f) {
  if (strcasecmp(family, f.family.c_str()) == 0) return true;
  static Found unknown;
  // A name that no font should have reveals the default family. It is probed once, on the first
  // request whose answer has a different name.
  static const bool haveDefault = matchPattern("xb-no-such-family", 400, false, &unknown);
  // With a default of DejaVu Sans, an alias that leads to DejaVu Sans is refused here, while a
  // request for DejaVu Sans itself has already passed the name comparison.
  return !haveDefault || f.family != unknown.family;
}

// Font traces are for finding out which file a face came from; they stay quiet unless
// XB_TRACE_FONTS is set (to anything but "0").
bool tracing() {
  static const bool on = [] {
    const char* v = std::getenv("XB_TRACE_FONTS");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return on;
}

// The low two bits hold the pitch and the high four the family. Fixed pitch wins over the family:
// 0x11 is roman but fixed and gives monospace, 0x12 gives serif.
const char* genericFor(const LOGFONTA& lf) {
  const BYTE pitch = lf.lfPitchAndFamily & 3, family = lf.lfPitchAndFamily & 0xF0;
  if (pitch == 1 || family == 0x30) return "monospace";
  if (family == 0x10) return "serif";
  return "sans-serif";
}

// The desktop faces programs name, and the installed faces with the same advance widths
// (so layouts measured for them keep their sizes). The sans faces of dialogs are narrower
// than Arial at the small sizes they are used at; the narrow sans matches them.
struct Substitute {
  const char* desktop;
  const char* installed;
};
constexpr Substitute kSubstitutes[] = {
    {"MS Sans Serif", "Liberation Sans Narrow"},  {"Microsoft Sans Serif", "Liberation Sans Narrow"},
    {"MS Shell Dlg", "Liberation Sans Narrow"},   {"MS Shell Dlg 2", "Liberation Sans Narrow"},
    {"Tahoma", "Liberation Sans Narrow"},         {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},   {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},      {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},             {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

}  // namespace

// The whole name must match, apart from case. The result points to a literal in the table and must
// not be freed.
const char* SubstituteFaceName(const char* desktopFace) {
  if (!desktopFace) return nullptr;
  for (const Substitute& s : kSubstitutes)
    if (strcasecmp(s.desktop, desktopFace) == 0) return s.installed;
  return nullptr;
}

// Each call returns a new FontSpec with the caller's own LOGFONT, while the face in it is shared.
// Height is not part of the key, because the choice of file does not depend on it.
std::shared_ptr<const FontSpec> MatchFont(const LOGFONTA& lf) {
  using Key = std::tuple<std::string, int, bool, int>;
  static std::map<Key, std::shared_ptr<FontFace>> cache;
  // A name may fill the whole array without a terminating zero, so its length is bounded.
  const std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  const int weight = lf.lfWeight ? lf.lfWeight : 400;
  const bool italic = lf.lfItalic != 0;
  auto attrs = std::make_shared<FontSpec>();
  attrs->logfont = lf;
  std::lock_guard<std::mutex> guard(lock());
  // Pitch and family belong to the key because they decide the generic fallback. A weight of 0 has
  // already become 400, so both share an entry.
  const Key key{name, weight, italic, lf.lfPitchAndFamily};
  if (auto it = cache.find(key); it != cache.end()) {
    attrs->face = it->second;
    return attrs;
  }
  Found f;
  bool ok = false;
  if (const char* sub = SubstituteFaceName(name.c_str()))
    ok = matchPattern(sub, weight, italic, &f) && knows(sub, f);
  if (!ok) ok = !name.empty() && matchPattern(name.c_str(), weight, italic, &f) && knows(name.c_str(), f);
  // The generic query is not checked with knows, since here fontconfig's default is a welcome
  // answer.
  if (!ok) ok = matchPattern(genericFor(lf), weight, italic, &f);
  std::shared_ptr<FontFace> face = ok ? FontFace::Load(f.path, f.index) : nullptr;
  if (tracing())
    std::fprintf(stderr, "win: font \"%s\" weight %d%s -> %s\n", name.c_str(), weight, italic ? " italic" : "",
               face ? (f.family + " " + f.style + " (" + f.path + ")").c_str() : "none");
  // The cache holds strong pointers, which keeps matched faces loaded. A null face is stored too,
  // so a failed request is neither repeated nor traced again.
  cache[key] = face;
  attrs->face = face;
  return attrs;
}

// Copies the styles out, sorts them and only then calls back. The callback runs without the lock,
// so it may call MatchFont; returning false ends the listing.
void ListInstalledStyles(const std::string& family, const std::function<bool(const InstalledStyle&)>& each) {
  FcPattern* p = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // FcFontList returns only the properties named here, so a property read below must be in this
  // list.
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_OUTLINE, FC_SPACING, nullptr);
  FcFontSet* set;
  {
    std::lock_guard<std::mutex> guard(lock());
    set = FcFontList(config(), p, os);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  if (!set) return;
  std::vector<InstalledStyle> styles;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* f = set->fonts[i];
    FcChar8 *fam = nullptr, *style = nullptr, *file = nullptr;
    InstalledStyle s;
    if (FcPatternGetString(f, FC_FAMILY, 0, &fam) != FcResultMatch) continue;
    s.family = reinterpret_cast<const char*>(fam);
    // A font can carry several family names and fontconfig matches any of them. Only fonts whose
    // first name is the requested one are kept.
    if (!family.empty() && strcasecmp(s.family.c_str(), family.c_str()) != 0) continue;
    if (FcPatternGetString(f, FC_STYLE, 0, &style) == FcResultMatch) s.style = reinterpret_cast<const char*>(style);
    if (FcPatternGetString(f, FC_FILE, 0, &file) == FcResultMatch) s.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(f, FC_INDEX, 0, &s.index);
    // A property the font lacks leaves its variable untouched, so these defaults stand.
    int w = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    FcBool outline = FcTrue;
    FcPatternGetInteger(f, FC_WEIGHT, 0, &w);
    FcPatternGetInteger(f, FC_SLANT, 0, &slant);
    FcPatternGetInteger(f, FC_SPACING, 0, &spacing);
    FcPatternGetBool(f, FC_OUTLINE, 0, &outline);
    s.weight = FcWeightToOpenType(w);
    // Oblique faces count as italic as well.
    s.italic = slant != FC_SLANT_ROMAN;
    s.outline = outline;
    s.fixedPitch = spacing == FC_MONO;
    styles.push_back(std::move(s));
  }
  FcFontSetDestroy(set);
  // Within a family the order is weight, then upright before italic, then style name.
  std::sort(styles.begin(), styles.end(), [](const InstalledStyle& a, const InstalledStyle& b) {
    return std::tie(a.family, a.weight, a.italic, a.style) < std::tie(b.family, b.weight, b.italic, b.style);
  });
  for (const InstalledStyle& s : styles)
    if (!each(s)) return;
}

}  // namespace win::gdi
