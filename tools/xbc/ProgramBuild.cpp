// xbc -o: compile the modules, write them to a temporary folder, run the C++ compiler.
#include "tools/xbc/ProgramBuild.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/xbc/InstallLayout.h"
#include "tools/xbc/ModuleWriter.h"

extern char** environ;

namespace xb::xbc {
namespace {

// Fixed when the run time is built (cmake/XbaseInstall.cmake): the link items of a program,
// and the further ones of a program of the component library, with "{lib}" for the library
// folder, separated by ";".
#ifndef XB_PROGRAM_LINK_ITEMS
#define XB_PROGRAM_LINK_ITEMS ""
#define XB_GUI_LINK_ITEMS ""
#endif

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The link items of the list with {lib} replaced.
std::vector<std::string> LinkItems(const char* list, const std::string& lib) {
  std::vector<std::string> items;
  for (std::string item : Split(list, ';')) {
    if (const size_t at = item.find("{lib}"); at != std::string::npos) item.replace(at, 5, lib);
    items.push_back(item);
  }
  return items;
}

// Whether the compiled module names `name` (a REQUEST, a call, any use).
bool Names(const ModuleImage& image, const char* name) {
  for (const auto& record : image.records)
    if (record.name == name) return true;
  return false;
}

// The C++ compiler: $CXX (its words), else the first of c++, g++, clang++ on the PATH.
std::vector<std::string> FindCompiler() {
  if (const char* cxx = std::getenv("CXX"); cxx && *cxx) return Split(cxx, ' ');
  const char* path = std::getenv("PATH");
  for (const char* name : {"c++", "g++", "clang++"})
    for (const std::string& folder : Split(path ? path : "/usr/bin:/bin", ':'))
      if (IsExecutableFile(folder + "/" + name)) return {folder + "/" + name};
  return {};
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// Runs the command (no shell) and waits; its exit status, or -1 when it could not start.
int Run(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Moves the built file to its place: a rename, or (across file systems) a copy beside the
// target renamed over it, so the target is either the old file or the whole new one.
bool Place(const std::string& built, const std::string& target, std::string& error) {
  if (std::rename(built.c_str(), target.c_str()) == 0) return true;
  if (errno != EXDEV) {
    error = std::strerror(errno);
    return false;
  }
  const std::string temporary = target + ".xbc-partial";
  const int in = open(built.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0777);
  bool ok = in >= 0 && out >= 0;
  char buffer[65536];
  for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;) ok = n > 0 && write(out, buffer, size_t(n)) == n;
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  error = std::strerror(errno);
  std::remove(temporary.c_str());
  return false;
}

// A temporary folder removed with everything in it when the build ends.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/xbc.XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TemporaryFolder() {
    for (const std::string& f : files_) std::remove(f.c_str());
    if (!path_.empty()) rmdir(path_.c_str());
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  bool Made() const { return !path_.empty(); }
  // A file of the folder, removed with it.
  std::string File(const std::string& name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace

int BuildProgram(const BuildRequest& request) {
  const char* tool = "xbc";
  std::string diagnostics;
  std::vector<std::string> modules;
  bool gui = false;  // a program of the component library (it names _VGUI, as vgui.ch does)
  for (const std::string& source : request.sources) {
    CompileResult result = CompileFile(source, request.options);
    diagnostics += result.diagnostics;
    if (!result.ok) continue;
    modules.push_back(WriteModuleSource(result.image, false));
    gui = gui || Names(result.image, "_VGUI");
  }
  std::string resourceSource, resourceErrors;
  if (!request.resources.empty() && !WriteResourceTable(request.resources, resourceSource, resourceErrors))
    diagnostics += resourceErrors;
  if (!diagnostics.empty()) {
    std::fputs(diagnostics.c_str(), stderr);
    return 1;
  }

  InstalledRuntime runtime;
  if (!FindInstalledRuntime(runtime)) {
    std::fprintf(stderr, "%s: no installed run time beside this xbc; building an executable needs an installed xbc (cmake --install)\n",
                 tool);
    return 1;
  }
  std::string error;
  std::vector<std::string> command = FindCompiler();
  if (command.empty()) {
    std::fprintf(stderr,
                 "%s: no C++ compiler found to build %s: install one (apt install g++) or name it in the CXX "
                 "environment variable\n",
                 tool, request.output.c_str());
    return 1;
  }
  TemporaryFolder folder;
  if (!folder.Made()) {
    std::fprintf(stderr, "%s: cannot make a temporary folder: %s\n", tool, std::strerror(errno));
    return 1;
  }
  const std::string built = folder.File("program");
  for (const std::string& item : {std::string("-std=c++20"), std::string("-O1"), "-I" + runtime.include, std::string("-o"), built})
    command.push_back(item);
  for (size_t i = 0; i < modules.size(); ++i) {
    const std::string file = folder.File("module" + std::to_string(i + 1) + ".cpp");
    if (!WriteText(file, modules[i])) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, file.c_str(), std::strerror(errno));
      return 1;
    }
    command.push_back(file);
  }
  if (!resourceSource.empty()) {
    const std::string file = folder.File("resources.cpp");
    if (!WriteText(file, resourceSource)) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, file.c_str(), std::strerror(errno));
      return 1;
    }
    command.push_back(file);
  }
  // The component library's archives come first: they are linked whole, before the others.
  if (gui)
    for (const std::string& item : LinkItems(XB_GUI_LINK_ITEMS, runtime.lib)) command.push_back(item);
  for (const std::string& item : LinkItems(XB_PROGRAM_LINK_ITEMS, runtime.lib)) command.push_back(item);
  const int status = Run(command);
  if (status != 0) {
    if (status < 0) std::fprintf(stderr, "%s: cannot run the C++ compiler %s\n", tool, command[0].c_str());
    else std::fprintf(stderr, "%s: the C++ compiler failed (status %d); %s not written\n", tool, status, request.output.c_str());
    return 1;
  }
  if (!Place(built, request.output, error)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, request.output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace xb::xbc
