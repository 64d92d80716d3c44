// A private CUPS server for tests: configuration, spool, logs and socket in a temporary
// folder, no network listener. Its printers print through a backend of the test's own that
// keeps each job's file (and the options it came with) under the server's folder, so a test
// reads what a printer received. "Prueba" is the default printer; "Parada" refuses jobs.
//
// Start() answers whether cupsd runs (it and lpadmin must be installed); CUPS_SERVER points
// the process at it while it lives.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace wintest {

class CupsServer {
 public:
  ~CupsServer() { Stop(); }

  bool Start() {
    if (!Installed("/usr/sbin/cupsd") || !Installed("/usr/sbin/lpadmin")) return false;
    char pattern[] = "/tmp/xb-cups-XXXXXX";
    if (!::mkdtemp(pattern)) return false;
    root = pattern;
    for (const char* d : {"/spool", "/cache", "/state", "/out", "/log", "/tmp", "/ppd"}) ::mkdir((root + d).c_str(), 0777);
    ::chmod((root + "/out").c_str(), 0777);
    ::chmod(root.c_str(), 0755);
    socket = root + "/cups.sock";
    std::ofstream(root + "/cupsd.conf") << "Listen " << socket << "\n"
                                           "Browsing No\nDefaultAuthType None\nLogLevel warn\nMaxJobs 50\n"
                                           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                           "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
    // The printers' device: a backend of the test's own that keeps each job's file and options.
    ::mkdir((root + "/bin").c_str(), 0755);
    ::mkdir((root + "/bin/backend").c_str(), 0755);
    for (const char* d : {"filter", "daemon", "cgi-bin", "notifier", "monitor"})
      [[maybe_unused]] const int linked = ::symlink((std::string("/usr/lib/cups/") + d).c_str(), (root + "/bin/" + d).c_str());
    const std::string backend = root + "/bin/backend/capture";
    std::ofstream(backend) << "#!/bin/sh\n"
                              "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
                              "out=\"${DEVICE_URI#capture:}\"\n"
                              "printf '%s\\n' \"copies=$4\" \"$5\" > \"$out.options\"\n"
                              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                              "mv \"$out.part\" \"$out\"\n";
    ::chmod(backend.c_str(), 0755);
    std::ofstream(root + "/cups-files.conf") << "ServerRoot " << root << "\nServerBin " << root << "/bin\nPrintcap " << root << "/printcap\n"
                                             << "RequestRoot " << root << "/spool\n"
                                             << "CacheDir " << root << "/cache\nStateDir " << root << "/state\n"
                                             << "TempDir " << root << "/tmp\nErrorLog " << root << "/log/error_log\n"
                                             << "AccessLog " << root << "/log/access_log\nPageLog " << root
                                             << "/log/page_log\nFileDevice Yes\n";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (root + "/cupsd.conf").c_str(), "-s",
              (root + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (::access(socket.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string h = " -h " + socket;
    const bool ready =
        ::access(socket.c_str(), F_OK) == 0 &&
        Run("/usr/sbin/lpadmin" + h + " -p Prueba -E -v capture:" + Output("Prueba") + " -m raw >/dev/null 2>&1") == 0 &&
        Run("/usr/sbin/lpadmin" + h + " -p Parada -E -v capture:" + Output("Parada") + " -m raw >/dev/null 2>&1") == 0 &&
        Run("/usr/sbin/lpadmin" + h + " -d Prueba >/dev/null 2>&1") == 0 &&
        Run("/usr/sbin/cupsreject" + h + " Parada >/dev/null 2>&1") == 0;
    return ready;
  }

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (!root.empty()) Run("rm -rf '" + root + "'");
    root.clear();
  }

  // Where a printer's backend writes what it receives (and ".options" beside it).
  std::string Output(const std::string& printer) const {
    std::string name = printer;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return root + "/out/" + name + ".pdf";
  }

  // Waits until the printer's file exists and no longer grows (at most 15 seconds); answers
  // its bytes (empty when nothing arrived).
  std::string Received(const std::string& printer) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      if (::access(Output(printer).c_str(), F_OK) == 0) return Slurp(Output(printer));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root, socket;

 private:
  static bool Installed(const char* path) { return ::access(path, X_OK) == 0; }
  static int Run(const std::string& command) { return std::system(command.c_str()); }
  pid_t pid_ = -1;
};

}  // namespace wintest
