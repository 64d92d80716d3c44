// The preprocessor: directives, includes, conditional lines and #define replacement.
#include "tools/xbc/Preprocessor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/xbc/Lexer.h"

namespace xb::xbc {
namespace {

// Turns a source file into one token vector, line by line. Run starts ProcessFile, which either
// hands a line to Directive or lexes it into a statement that Expand rewrites before a Newline
// closes it; Directive calls ProcessFile again for an include, appending to the same output. The
// define table and both counters belong to the object, so a name defined in an included file stays
// defined for the includer, while the lexer state and the conditional stack are separate for each
// file. Errors go to the diagnostics, and in most cases work goes on with the next token or line.
constexpr int kMaxIncludeDepth = 16;
// A statement is expanded at depth 0, so a chain of 64 different names, each defined as the next,
// is replaced in full; a 65th is reported and left in the output as it stands.
constexpr int kMaxExpansionDepth = 64;
// Bounds on what one compilation may make of its sources, so that a few self-including files
// (each inclusion under the depth limit) or #defines that each double the text end in an error
// instead of exhausting time or memory.
constexpr size_t kMaxInclusions = 10000;
constexpr size_t kMaxReplacementTokens = size_t{1} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Returns a view into the same characters, so it is valid only as long as the text behind `s`. A
// blank line gives an empty view.
std::string_view TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

// Reads a name at the start of `s` (after blanks); leaves the rest in `s`.
std::string ReadName(std::string_view& s) {
  // Blanks are dropped from `s` even when no name follows, and the result is then empty. The first
  // character is not held to a stricter rule here, so a caller that cares must check it.
  s = TrimLeft(s);
  size_t n = 0;
  while (n < s.size() && IsNameChar(s[n])) ++n;
  std::string name(s.substr(0, n));
  s.remove_prefix(n);
  return name;
}

// Keeps the final slash so that a file name can be appended directly: "src/a.prg" gives "src/",
// and "a.prg" gives "", which leaves the name relative to the working folder.
std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

namespace {

// Why a descriptor cannot be read as a source file, or "" when it can.
std::string Unreadable(int fd) {
  // Asks about the open descriptor and not the path, so the answer is about the very file that
  // ReadAll goes on to read.
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder, not a source file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (static_cast<uint64_t>(st.st_size) > FileLoader::kMaxSourceBytes) return "is larger than 256 MB";
  return {};
}

// Reads to the end; "" on success, else why not.
std::string ReadAll(int fd, std::string& text) {
  text.clear();
  char buffer[65536];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return {};
    // Tested again although Unreadable has looked at the size, because a file can grow while it is
    // being read. The test comes before the append, so `text` never exceeds the limit.
    if (text.size() + static_cast<size_t>(n) > FileLoader::kMaxSourceBytes) return "is larger than 256 MB";
    text.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

// `failure_` doubles as the result: it is empty exactly when the load succeeded. `text` is cleared
// only once reading starts, so after an earlier refusal it still holds what the caller passed in.
bool FileLoader::Load(const std::string& path, std::string& text) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer (it is refused right after).
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure_ = std::strerror(errno);
    return false;
  }
  failure_ = Unreadable(fd);
  if (failure_.empty()) failure_ = ReadAll(fd, text);
  close(fd);
  return failure_.empty();
}

// Looks at the file's type without opening it, which spares the include search a full read of each
// candidate. Load can still fail afterwards, for example on permissions or size.
bool FileLoader::Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Preprocessor::Preprocessor(Diagnostics& diagnostics, SourceLoader& loader, const PreprocessOptions& options)
    : diag_(diagnostics), loader_(loader), options_(options) {
  // These defines take no parameters: the whole text becomes the body, with an empty position that
  // Expand later overwrites. When a name is listed twice, the last one counts.
  for (const auto& [name, text] : options_.defines) {
    Define d;
    Lexer lexer(diag_);
    lexer.LexLine(text, SourcePos{}, d.body);
    defines_[name] = std::move(d);
  }
}

std::vector<Token> Preprocessor::Run(const std::string& path) {
  std::vector<Token> out;
  ProcessFile(path, SourcePos{}, 0, out);
  Token& end = out.emplace_back();
  end.kind = Tok::End;
  // The End token is already in `out`, so the last real token is at size - 2; with nothing before
  // it, End gets an empty position.
  end.pos = out.size() > 1 ? out[out.size() - 2].pos : SourcePos{};
  return out;
}

void Preprocessor::ProcessFile(const std::string& path, SourcePos from, int depth, std::vector<Token>& out) {
  std::string text;
  // The main file has depth 0 and is not counted. The error appears only when the count first
  // passes the limit; later includes are then skipped silently, so the message is not repeated for
  // each of them.
  if (depth > 0 && ++inclusions_ > kMaxInclusions) {
    if (inclusions_ == kMaxInclusions + 1)
      diag_.Error(from, "more than " + std::to_string(kMaxInclusions) + " #include files in one compilation");
    return;
  }
  if (!loader_.Load(path, text)) {
    const std::string why = loader_.Failure();
    const std::string reason = why.empty() ? std::string() : " (" + why + ")";
    if (depth == 0) {
      uint32_t file = diag_.AddFile(path);
      diag_.Error(SourcePos{file, 0}, "cannot read the file" + reason);
    } else {
      diag_.Error(from, "cannot open include file \"" + path + "\"" + reason);
    }
    return;
  }
  uint32_t file = diag_.AddFile(path);
  Lexer lexer(diag_);
  // Local to this call, so an #endif cannot close an #ifdef opened in another file.
  std::vector<Conditional> conds;
  std::vector<Token> statement;
  SourcePos pos{file, 0};
  auto active = [&] { return conds.empty() || conds.back().active; };
  // Sends the gathered statement through Expand and ends it with a Newline at its last token's
  // position. A line without tokens adds nothing, but a statement whose names are all replaced by
  // nothing still gets its Newline.
  auto flush = [&] {
    if (statement.empty()) return;
    std::set<std::string> none;
    Expand(statement, out, none, 0);
    Token& nl = out.emplace_back();
    nl.kind = Tok::Newline;
    nl.pos = statement.back().pos;
    statement.clear();
  };

  size_t start = 0;
  // `<=` lets a last line without '\n' and an empty file through; the break below ends the loop
  // once a line reaches the end of the text.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    ++pos.line;
    std::string_view trimmed = TrimLeft(line);
    // Inside an open comment or a continued statement, a leading '#' is ordinary text for the
    // lexer.
    bool directive = !lexer.InComment() && !lexer.Continuing() && !trimmed.empty() && trimmed[0] == '#';
    // "#!" on a program's first line names the program that runs it as a script (xbrun).
    const bool interpreterLine = depth == 0 && pos.line == 1 && line.substr(0, 2) == "#!";
    if (interpreterLine) {
      // nothing to compile
    } else if (directive) {
      // Tokens still held must go out first: a #define or #undef would otherwise change a
      // statement written above it, and included tokens would land in front of it.
      flush();
      Directive(trimmed.substr(1), pos, path, depth, conds, out);
    } else if (active()) {
      // A true result keeps the statement open, so continued lines are expanded together and a
      // call's arguments may span them. Skipped lines never reach the lexer, so a comment opened
      // in one has no effect and a directive after it still counts.
      if (!lexer.LexLine(line, pos, statement)) flush();
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  flush();
  if (lexer.InComment()) diag_.Error(lexer.CommentStart(), "unterminated comment");
  if (lexer.Continuing()) diag_.Error(pos, "';' continuation at the end of the file");
  for (const auto& c : conds) diag_.Error(c.pos, "#ifdef without #endif");
}

void Preprocessor::Directive(std::string_view line, SourcePos pos, const std::string& path, int depth,
                             std::vector<Conditional>& conds, std::vector<Token>& out) {
  std::string_view rest = line;
  std::string word = ReadName(rest);
  for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool active = conds.empty() || conds.back().active;

  if (word == "ifdef" || word == "ifndef") {
    std::string name = ReadName(rest);
    if (name.empty() && active) diag_.Error(pos, "#" + word + " needs a name");
    bool defined = defines_.count(name) != 0;
    bool cond = word == "ifdef" ? defined : !defined;
    // Pushed even in a skipped region or after a missing name, so that the matching #endif has an
    // entry to pop. Within a skipped region `active` is false whatever the name.
    conds.push_back({active && cond, active, false, pos});
    return;
  }
  if (word == "else") {
    if (conds.empty() || conds.back().seenElse) {
      diag_.Error(pos, "#else without #ifdef");
      return;
    }
    auto& c = conds.back();
    c.seenElse = true;
    // The parent's state is needed because both halves must stay off inside a skipped region:
    // there `active` is false, and a plain flip would turn the #else half on.
    c.active = c.parentActive && !c.active;
    return;
  }
  if (word == "endif") {
    if (conds.empty()) diag_.Error(pos, "#endif without #ifdef");
    else conds.pop_back();
    return;
  }
  // The conditional directives are handled above this test because nesting must be followed
  // through skipped text. Everything else there is ignored, including unknown directives.
  if (!active) return;

  if (word == "define") {
    DefineDirective(rest, pos);
  } else if (word == "undef") {
    std::string name = ReadName(rest);
    if (name.empty()) diag_.Error(pos, "#undef needs a name");
    defines_.erase(name);
  } else if (word == "include") {
    rest = TrimLeft(rest);
    // Both forms are searched in the same way; only the closing character differs. For "a.ch" in
    // quotes the closing quote is at 5, so the name is the 4 characters from 1.
    char close = !rest.empty() && rest[0] == '"' ? '"' : !rest.empty() && rest[0] == '<' ? '>' : 0;
    size_t end = close ? rest.find(close, 1) : std::string_view::npos;
    if (end == std::string_view::npos) {
      diag_.Error(pos, "#include needs a file name in quotes");
      return;
    }
    std::string name(rest.substr(1, end - 1));
    if (depth + 1 > kMaxIncludeDepth) {
      diag_.Error(pos, "#include nested too deeply");
      return;
    }
    ProcessFile(ResolveInclude(name, path), pos, depth + 1, out);
  } else {
    diag_.Error(pos, "unknown directive #" + word);
  }
}

void Preprocessor::DefineDirective(std::string_view rest, SourcePos pos) {
  std::string name = ReadName(rest);
  if (name.empty() || !IsNameStart(name[0])) {
    diag_.Error(pos, "#define needs a name");
    return;
  }
  Define d;
  // ReadName stops right after the name, so only a '(' that touches it starts parameters: `F(x) x`
  // takes one, while `F (x)` is a plain define with the body `(x)`.
  if (!rest.empty() && rest[0] == '(') {
    d.functionLike = true;
    size_t close = rest.find(')');
    if (close == std::string_view::npos) {
      diag_.Error(pos, "missing ')' in #define parameters");
      return;
    }
    std::string_view list = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    while (!TrimLeft(list).empty()) {
      std::string param = ReadName(list);
      if (param.empty()) {
        diag_.Error(pos, "bad #define parameter list");
        return;
      }
      d.params.push_back(param);
      list = TrimLeft(list);
      if (!list.empty() && list[0] == ',') list.remove_prefix(1);
      else if (!list.empty()) {
        diag_.Error(pos, "bad #define parameter list");
        return;
      }
    }
  }
  Lexer lexer(diag_);
  if (lexer.LexLine(rest, pos, d.body)) diag_.Error(pos, "';' continuation in #define");
  // The body is stored as written, and names in it are looked up only when it is used, so they may
  // be defined later. A repeated #define silently replaces the earlier one; the returns above
  // leave that one in place.
  defines_[name] = std::move(d);
}

// Counts tokens made by replacement; false (after one error) once they pass the bound.
bool Preprocessor::Replacing(size_t tokens, SourcePos pos) {
  // Once past the bound the count stays there, so later calls fail without a second error and
  // Expand stops at its own test.
  if (replacementTokens_ > kMaxReplacementTokens) return false;
  replacementTokens_ += tokens;
  if (replacementTokens_ <= kMaxReplacementTokens) return true;
  diag_.Error(pos, "#define replacements make more than " + std::to_string(kMaxReplacementTokens) +
                       " tokens in one compilation");
  return false;
}

void Preprocessor::Expand(const std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& active,
                          int depth) {
  for (size_t i = 0; i < in.size(); ++i) {
    if (replacementTokens_ > kMaxReplacementTokens) return;
    const Token& t = in[i];
    auto it = t.kind == Tok::Ident && !t.macro ? defines_.find(t.spelling) : defines_.end();
    // A name already being replaced is passed through, which ends self-reference: with A defined
    // as `A + 1`, A becomes `A + 1` and no more.
    if (it == defines_.end() || active.count(t.spelling)) {
      out.push_back(t);
      continue;
    }
    if (depth >= kMaxExpansionDepth) {
      diag_.Error(t.pos, "#define replacement nested too deeply");
      out.push_back(t);
      continue;
    }
    const Define& d = it->second;
    std::vector<Token> replaced;
    if (d.functionLike) {
      // Without a '(' the name is an ordinary identifier. Only the current token list is searched:
      // if G is defined as F, `G(1)` gives `F(1)` with F not replaced, since the '(' lies outside
      // G's replacement.
      if (i + 1 >= in.size() || in[i + 1].kind != Tok::LParen) {
        out.push_back(t);
        continue;
      }
      // Collect the arguments: split at top-level commas up to the matching ')'.
      std::vector<std::vector<Token>> args(1);
      size_t j = i + 2;
      // Counts open brackets of all three sorts, so inner commas do not split: `F((a, b), c)` has
      // two arguments.
      int nest = 0;
      for (; j < in.size(); ++j) {
        Tok k = in[j].kind;
        if (nest == 0 && k == Tok::RParen) break;
        if (nest == 0 && k == Tok::Comma) { args.emplace_back(); continue; }
        if (k == Tok::LParen || k == Tok::LBracket || k == Tok::LBrace) ++nest;
        if (k == Tok::RParen || k == Tok::RBracket || k == Tok::RBrace) --nest;
        args.back().push_back(in[j]);
      }
      if (j >= in.size()) {
        diag_.Error(t.pos, "missing ')' after the arguments of " + t.spelling);
        return;
      }
      // `F()` is first read as one empty argument. That is right for one parameter, but must
      // become none when there are no parameters.
      if (args.size() == 1 && args[0].empty() && d.params.empty()) args.clear();
      if (args.size() != d.params.size()) {
        diag_.Error(t.pos, t.spelling + " expects " + std::to_string(d.params.size()) + " arguments");
        // A call with the wrong number of arguments is dropped whole, up to its ')'.
        i = j;
        continue;
      }
      for (const Token& b : d.body) {
        size_t p = 0;
        while (p < d.params.size() && !(b.kind == Tok::Ident && b.spelling == d.params[p])) ++p;
        // Counted before copying, so that text which doubles at every level is stopped before it
        // takes the memory. A parameter costs its argument's token count, which may be 0.
        if (!Replacing(p < d.params.size() ? args[p].size() : 1, t.pos)) return;
        if (p < d.params.size()) replaced.insert(replaced.end(), args[p].begin(), args[p].end());
        else replaced.push_back(b);
      }
      i = j;
    } else {
      if (!Replacing(d.body.size(), t.pos)) return;
      replaced = d.body;
    }
    for (auto& r : replaced) r.pos = t.pos;
    active.insert(t.spelling);
    // The result is scanned again, which is where names in the body and in the arguments are
    // replaced. The name is in `active` only for this call, so a later use in the same statement
    // is replaced again.
    Expand(replaced, out, active, depth + 1);
    active.erase(t.spelling);
  }
}

// Tries the including file's folder first, then the include paths in order; the first existing
// file wins. If none exists, the local path is returned so that the failed load names it in its
// error.
std::string Preprocessor::ResolveInclude(const std::string& name, const std::string& from) const {
  if (!name.empty() && name[0] == '/') return name;
  std::string local = DirName(from) + name;
  if (loader_.Exists(local)) return local;
  for (const auto& dir : options_.includePaths) {
    std::string candidate = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
    if (loader_.Exists(candidate)) return candidate;
  }
  return local;
}

}  // namespace xb::xbc
