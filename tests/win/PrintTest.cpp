// Printing through CUPS: a private cupsd (configuration, spool and socket in a temporary
// folder, no network listener) with a printer that writes what it receives to a file and one
// that refuses jobs; printers listed, the default printer, DEVMODE and its CUPS options, and
// documents whose pages reach the printer as the converter's PDF. Also the failures: no
// CUPS, no converter, a refusing printer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/CiRun.h"
#include "win/Headless.h"
#include "win/Print.h"
#include "win/Windows.h"

namespace {

using namespace win;

// Runs the printing functions against a real CUPS daemon started for the suite. SetUpTestSuite
// writes its configuration, forks it and creates two queues; `ready` records whether that worked,
// and SetUp skips or fails the test if not. A printed document goes from EndDoc to testConverter,
// which notes the job in g_seen and writes a small file, then through CUPS to a shell script that
// stores it under the temporary folder, where `arrives` looks for it. The dialog tests add a
// headless window on top, and queue keys and clicks for a modal dialog that would otherwise get no
// input.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool installed(const char* path) { return ::access(path, X_OK) == 0; }

// Gives back the status from std::system; callers compare it with 0, which means that the shell
// command succeeded.
int run(const std::string& command) { return std::system(command.c_str()); }

// What the test converter saw, and the bytes it wrote as "the PDF".
struct Seen {
  int calls = 0;
  // One layer count per page, in page order. The placements of the pages follow one another in a
  // single list, so these counts tell where a page begins in it.
  std::vector<size_t> layers;
  std::vector<RECT> placements;
  DEVMODEA devmode{};
  std::string title;
};
Seen g_seen;
// `context` is the pointer registered with SetPrintJobConverter, here &g_seen. The call counter
// adds up over a test, while the other fields describe the latest job, which is why the lists are
// cleared first.
bool testConverter(void* context, const PrintJob& job, const char* path) {
  auto* seen = static_cast<Seen*>(context);
  ++seen->calls;
  seen->devmode = job.devmode;
  seen->title = job.title;
  seen->layers.clear();
  seen->placements.clear();
  for (const PrintPage& p : job.pages) {
    seen->layers.push_back(p.layers.size());
    for (const PrintLayer& l : p.layers) seen->placements.push_back(l.placement);
  }
  // The page count is part of the text, so comparing the bytes that reach the printer also proves
  // how many pages the job had: two pages give "% pages 2".
  std::ofstream(path, std::ios::binary) << "%PDF-1.4\n% pages " << job.pages.size() << "\n%%EOF\n";
  return true;
}

class PrintTest : public ::testing::Test {
 protected:
  // Runs once before the tests of a suite. An early return leaves `ready` as it was, and SetUp
  // decides what that means for the test.
  static void SetUpTestSuite() {
    if (!installed("/usr/sbin/cupsd") || !installed("/usr/sbin/lpadmin")) return;
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/xb-cups-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    root = pattern;
    // The umask can take bits away from mkdir's mode, so the output folder and the root get their
    // modes again through chmod.
    for (const char* d : {"/spool", "/cache", "/state", "/out", "/log", "/tmp", "/ppd"}) ::mkdir((root + d).c_str(), 0777);
    ::chmod((root + "/out").c_str(), 0777);
    ::chmod(root.c_str(), 0755);
    socket = root + "/cups.sock";
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the daemon is started.
    std::ofstream(root + "/cupsd.conf") << "Listen " << socket << "\n"
                                           "Browsing No\nDefaultAuthType None\nLogLevel warn\nMaxJobs 50\n"
                                           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                           "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
    // The printers' device: a backend of the test's own that keeps each job's file and options.
    ::mkdir((root + "/bin").c_str(), 0755);
    ::mkdir((root + "/bin/backend").c_str(), 0755);
    // ServerBin will point at this bin folder, so the system's other helper folders are linked
    // into it. The backend folder is a real one, to hold the test's script.
    for (const char* d : {"filter", "daemon", "cgi-bin", "notifier", "monitor"})
      [[maybe_unused]] const int linked = ::symlink((std::string("/usr/lib/cups/") + d).c_str(), (root + "/bin/" + d).c_str());
    const std::string backend = root + "/bin/backend/capture";
    // Without arguments a CUPS backend lists its devices. For a job, argument 4 is the number of
    // copies, 5 the options and 6 the file, or standard input if it is missing. The options are
    // written first and the data is renamed into place last, so a reader that finds the document
    // finds it whole and its options too.
    std::ofstream(backend) << "#!/bin/sh\n"
                              "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
                              "out=\"${DEVICE_URI#capture:}\"\n"
                              "printf '%s\\n' \"copies=$4\" \"$5\" > \"$out.options\"\n"
                              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                              "mv \"$out.part\" \"$out\"\n";
    ::chmod(backend.c_str(), 0755);
    // Spool, cache, state, temporary files and logs are kept below the root, so removing that
    // folder at the end removes them as well.
    std::ofstream(root + "/cups-files.conf") << "ServerRoot " << root << "\nServerBin " << root << "/bin\nPrintcap " << root << "/printcap\n"
                                             << "RequestRoot " << root << "/spool\n"
                                             << "CacheDir " << root << "/cache\nStateDir " << root << "/state\n"
                                             << "TempDir " << root << "/tmp\nErrorLog " << root << "/log/error_log\n"
                                             << "AccessLog " << root << "/log/access_log\nPageLog " << root
                                             << "/log/page_log\nFileDevice Yes\n";
    // The option -f keeps the daemon in the foreground, so this pid is the daemon's own and can be
    // signalled and waited for later.
    cupsd = ::fork();
    // execl returns only on failure. _exit then ends the child without running the exit handlers
    // it inherited from the test program.
    if (cupsd == 0) {
      ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (root + "/cupsd.conf").c_str(), "-s",
              (root + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The daemon has no other way here to say that it is listening, so the socket file is polled
    // for up to 15 seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (::access(socket.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string h = " -h " + socket;
    // The chain stops at the first failure, so `ready` becomes true only if the socket exists and
    // the four commands worked. The queues are raw, which passes documents on unfiltered and
    // allows a byte-for-byte comparison. Prueba is the default; Parada exists but rejects jobs.
    ready = ::access(socket.c_str(), F_OK) == 0 &&
            run("/usr/sbin/lpadmin" + h + " -p Prueba -E -v capture:" + root + "/out/prueba.pdf -m raw >/dev/null 2>&1") == 0 &&
            run("/usr/sbin/lpadmin" + h + " -p Parada -E -v capture:" + root + "/out/parada.pdf -m raw >/dev/null 2>&1") == 0 &&
            run("/usr/sbin/lpadmin" + h + " -d Prueba >/dev/null 2>&1") == 0 &&
            run("/usr/sbin/cupsreject" + h + " Parada >/dev/null 2>&1") == 0;
  }
  // Waits for the daemon to end before deleting its folder, so that it no longer writes there.
  static void TearDownTestSuite() {
    // The pid is -1 before a start and after a failed fork, and kill with -1 would signal every
    // process it may reach.
    if (cupsd > 0) {
      ::kill(cupsd, SIGTERM);
      ::waitpid(cupsd, nullptr, 0);
    }
    if (!root.empty()) run("rm -rf '" + root + "'");
  }
  // Under CI a missing daemon is a failure, so that the tests cannot drop out unnoticed; elsewhere
  // the test is skipped.
  void SetUp() override {
    if (!ready) {
      if (xb::testing::RunByCi()) FAIL() << "cups could not be started (scripts/packages: cups)";
      GTEST_SKIP() << "cups is not installed or did not start";
    }
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    // Starts each test from zero, since the converter adds to the call counter.
    g_seen = Seen{};
    SetPrintJobConverter(testConverter, &g_seen);
  }
  void TearDown() override {
    SetPrintJobConverter(nullptr, nullptr);
    ::unsetenv("CUPS_SERVER");
  }
  // Enumerates in two steps, as callers of this function do: an empty buffer must fail and report
  // the size, then the second call fills it. This expects at least one printer. Pass level 4 or 5,
  // because a level other than 4 is read as PRINTER_INFO_5A.
  static std::vector<std::string> names(DWORD flags, DWORD level) {
    DWORD needed = 0, count = 0;
    EXPECT_FALSE(EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumPrintersA(flags, nullptr, level, buffer.data(), needed, &needed, &count));
    // The structures point to their strings, so the names are copied out before the buffer goes
    // away.
    std::vector<std::string> out;
    for (DWORD i = 0; i < count; ++i)
      out.push_back(level == 4 ? reinterpret_cast<PRINTER_INFO_4A*>(buffer.data())[i].pPrinterName
                               : reinterpret_cast<PRINTER_INFO_5A*>(buffer.data())[i].pPrinterName);
    return out;
  }
  // Waits until the printer's file holds `bytes`.
  static bool arrives(const std::string& bytes) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      // A file that does not exist yet reads as empty text, so the loop simply goes on. False
      // means that the 15 seconds ran out.
      if (slurp(root + "/out/prueba.pdf") == bytes) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Shared by the tests of a suite. PrintDialogTest inherits them along with the suite set-up, so
  // it starts its own daemon in a new folder and these then refer to that one.
  static inline std::string root, socket;
  static inline pid_t cupsd = -1;
  static inline bool ready = false;
};

TEST_F(PrintTest, PrintersAndTheDefaultComeFromCups) {
  EXPECT_EQ(names(PRINTER_ENUM_DEFAULT, 5), std::vector<std::string>{"Prueba"});
  std::vector<std::string> all = names(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 4);
  // Sorted so that the test does not depend on the order in which the printers are listed.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"Parada", "Prueba"}));
  char device[128];
  // The result counts the characters copied without the terminating zero, hence the comparison
  // with strlen.
  EXPECT_EQ(GetProfileStringA("windows", "device", "", device, sizeof device), std::strlen("Prueba,winspool,CUPS"));
  EXPECT_STREQ(device, "Prueba,winspool,CUPS");
  HANDLE printer;
  EXPECT_FALSE(OpenPrinterA("Nadie", &printer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  ASSERT_TRUE(OpenPrinterA("Prueba", &printer, nullptr));
  // With mode 0 the function reports the size of the buffer it needs instead of filling one.
  EXPECT_EQ(DocumentPropertiesA(HWND{}, printer, nullptr, nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODEA)));
  DEVMODEA dm{}, in{};
  // dmFields says which members of the input count. The output must also carry DM_PAPERSIZE, which
  // the input never sets, so it is the input merged over the printer's own settings.
  in.dmFields = DM_ORIENTATION | DM_COPIES;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  in.dmCopies = 2;
  ASSERT_EQ(DocumentPropertiesA(HWND{}, printer, nullptr, &dm, &in, DM_OUT_BUFFER | DM_IN_BUFFER), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), "Prueba");
  EXPECT_EQ(dm.dmSize, sizeof(DEVMODEA));
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm.dmCopies, 2);
  EXPECT_TRUE(dm.dmFields & DM_PAPERSIZE);
  EXPECT_TRUE(ClosePrinter(printer));
  // The handle was closed on the line before and must be refused, though its value is unchanged.
  EXPECT_EQ(DocumentPropertiesA(HWND{}, printer, nullptr, &dm, nullptr, DM_OUT_BUFFER), -1) << "closed";
}

TEST_F(PrintTest, DevmodeFieldsBecomeCupsOptions) {
  // Looks one option up by name. The "?" marks an absent option, so it cannot be confused with one
  // whose value is empty.
  auto option = [](const DEVMODEA& dm, const char* name) {
    for (const auto& [n, v] : CupsOptionsOf(dm))
      if (n == name) return v;
    return std::string("?");
  };
  DEVMODEA dm{};
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmCopies = 3;
  dm.dmCollate = DMCOLLATE_TRUE;
  EXPECT_EQ(option(dm, "media"), "iso_a4_210x297mm");
  // The values are IPP's numbers for orientation: 3 is portrait and 4 is landscape.
  EXPECT_EQ(option(dm, "orientation-requested"), "3");
  EXPECT_EQ(option(dm, "copies"), "3");
  EXPECT_EQ(option(dm, "multiple-document-handling"), "separate-documents-collated-copies");
  dm.dmPaperSize = DMPAPER_LETTER;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  dm.dmCollate = DMCOLLATE_FALSE;
  EXPECT_EQ(option(dm, "media"), "na_letter_8.5x11in");
  EXPECT_EQ(option(dm, "orientation-requested"), "4");
  EXPECT_EQ(option(dm, "multiple-document-handling"), "separate-documents-uncollated-copies");
  // The sizes are in tenths of a millimetre: 1000 becomes 100 and 1505 becomes 150.5. The
  // orientation is still landscape from above, and width and height must not be swapped for it.
  dm.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
  dm.dmPaperSize = 0;
  dm.dmPaperWidth = 1000;
  dm.dmPaperLength = 1505;
  EXPECT_EQ(option(dm, "media"), "Custom.100x150.5mm") << "a custom size, portrait whatever the orientation";
  // dmCopies still holds 3, but DM_COPIES is no longer among the fields, so the option falls back
  // to 1.
  EXPECT_EQ(option(dm, "copies"), "1");
}

TEST_F(PrintTest, PagesReachThePrinterAsTheConvertersPdf) {
  DEVMODEA dm{};
  dm.dmFields = DM_PAPERSIZE | DM_COPIES;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmCopies = 1;
  const HDC dc = CreateDCA(nullptr, "Prueba", nullptr, &dm);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  // 210 / 25.4 * 300 is 2480.3 and 297 / 25.4 * 300 is 3507.9, which round to the 2480 and 3508
  // expected here.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480) << "210 mm at 300 dpi";
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508);
  EXPECT_EQ(GetObjectType(dc), OBJ_DC);
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document yet";
  DOCINFOA doc;
  doc.lpszDocName = "Informe";
  ASSERT_GT(StartDocA(dc, &doc), 0);
  // Page 1 drawn directly; page 2 a recorded picture played onto the whole page, as a
  // program that records its pages first does.
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 100, 100, 500, 300);
  ASSERT_GT(EndPage(dc), 0);
  // Opens a second device context, so the rectangle below is recorded in the metafile and does not
  // touch the open print job.
  HDC rec = CreateEnhMetaFileA(HDC{}, nullptr, nullptr, nullptr);
  Rectangle(rec, 0, 0, 100, 100);
  HENHMETAFILE picture = CloseEnhMetaFile(rec);
  ASSERT_GT(StartPage(dc), 0);
  // Maps 1000 by 1000 logical units onto the 2480 by 3508 device pixels, so the rectangle `whole`
  // should cover the page exactly.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 2480, 3508, nullptr);
  const RECT whole{0, 0, 1000, 1000};
  EXPECT_TRUE(PlayEnhMetaFile(dc, picture, &whole));
  ASSERT_GT(EndPage(dc), 0);
  // The job is converted and handed to CUPS here, so the checks on g_seen come after this call.
  const int job = EndDoc(dc);
  EXPECT_GT(job, 0) << GetLastError();
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.title, "Informe");
  EXPECT_EQ(g_seen.layers, (std::vector<size_t>{1, 1}));
  // With one layer on each of the two pages, the index of a placement is also that of its page.
  ASSERT_EQ(g_seen.placements.size(), 2u);
  EXPECT_EQ(g_seen.placements[0].right, 2480) << "direct drawing covers the page";
  EXPECT_EQ(g_seen.placements[1].right, 2480) << "the picture where the mapping put it";
  EXPECT_EQ(g_seen.placements[1].bottom, 3508);
  // CUPS passes the job on in its own time after EndDoc returned, hence the wait.
  EXPECT_TRUE(arrives("%PDF-1.4\n% pages 2\n%%EOF\n"))
      << "the printer received the converter's file: " << slurp(root + "/log/error_log");
  // The job's options as the printer's backend got them.
  const std::string options = slurp(root + "/out/prueba.pdf.options");
  EXPECT_NE(options.find("media=iso_a4_210x297mm"), std::string::npos) << options;
  // The DEVMODE did not set DM_ORIENTATION, so portrait has to come from the defaults.
  EXPECT_NE(options.find("orientation-requested=3"), std::string::npos) << options;
  EXPECT_TRUE(DeleteDC(dc));
  DeleteEnhMetaFile(picture);
}

TEST_F(PrintTest, FailuresAreReportedAndNothingWaits) {
  DOCINFOA doc;
  doc.lpszDocName = "x";
  // A printer that refuses jobs.
  HDC dc = CreateDCA(nullptr, "Parada", nullptr, nullptr);
  ASSERT_TRUE(dc);
  // Starting a document works even on the queue that rejects jobs; the refusal shows in EndDoc,
  // when the job is submitted.
  ASSERT_GT(StartDocA(dc, &doc), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  // No converter registered.
  SetPrintJobConverter(nullptr, nullptr);
  // Uses the same device context again, so a failed EndDoc must leave it able to start another
  // document.
  ASSERT_GT(StartDocA(dc, &doc), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  DeleteDC(dc);
  // An information context cannot print.
  HDC ic = CreateICA(nullptr, "Prueba", nullptr, nullptr);
  ASSERT_TRUE(ic);
  // An information context answers questions about the printer and must refuse to start a
  // document.
  EXPECT_EQ(StartDocA(ic, &doc), SP_ERROR);
  DeleteDC(ic);
  // CUPS not running.
  ::setenv("CUPS_SERVER", (root + "/nobody.sock").c_str(), 1);
  // Covers both calls below: with no server behind the socket path they must give up within 5
  // seconds.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CreateDCA(nullptr, "Prueba", nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  // Starts at 7 so that the zero checked below must have been written by the call.
  DWORD needed = 0, count = 7;
  std::vector<BYTE> buffer(64);
  EXPECT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), 64, &needed, &count));
  EXPECT_EQ(count, 0u) << "no printers";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The print dialog, driven through the input paths of the headless display.
class PrintDialogTest : public PrintTest {
 protected:
  // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
  // asked about here before creating windows.
  void SetUp() override {
    PrintTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SelectBackend(BackendKind::Headless);
    headless::UseVirtualTime(true);
    WNDCLASSA wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Owner";
    RegisterClassA(&wc);
    owner = CreateWindowExA(0, "Owner", "Programa", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, HWND{},
                            HMENU{}, HINSTANCE{}, nullptr);
    headless::ProcessMessages();
  }
  // Closes the platform and its windows first, then lets the base class unregister the converter
  // and restore the environment.
  void TearDown() override {
    ShutdownPlatform();
    headless::UseVirtualTime(false);
    PrintTest::TearDown();
  }
  // Returns the device name, or an empty string if the block cannot be locked. wDeviceOffset
  // counts from the start of the block, and the name is copied before the block is unlocked.
  static std::string deviceOf(const PRINTDLGA& pd) {
    const auto* names = static_cast<const BYTE*>(GlobalLock(pd.hDevNames));
    if (!names) return "";
    DEVNAMES dn;
    std::memcpy(&dn, names, sizeof dn);
    const std::string device = reinterpret_cast<const char*>(names + dn.wDeviceOffset);
    GlobalUnlock(pd.hDevNames);
    return device;
  }
  // GetWindowRect answers in screen coordinates; the click goes to the middle of the control.
  static void clickOn(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The hook queues the test's input once the dialog exists.
  static inline std::function<void(HWND)> onOpen;
  // lpfnPrintHook is a plain function pointer that cannot carry captures, so the test's action is
  // reached through the static onOpen. Returning 0 leaves the message to the dialog's own
  // handling.
  static UINT_PTR hook(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG && onOpen) onOpen(dialog);
    return 0;
  }
  HWND owner;
};

TEST_F(PrintDialogTest, TypedCopiesAndEnterAccept) {
  PRINTDLGA pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_NOSELECTION;
  pd.nMinPage = 1;
  pd.nMaxPage = 3;
  // PrintDlgA does not return until the dialog closes, so the input is queued beforehand. The 3
  // has to land in the copies field without a click, and Enter accepts.
  headless::TypeText("3");
  headless::PressKey(VK_RETURN);
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(pd.nCopies, 3);
  EXPECT_FALSE(pd.Flags & PD_PAGENUMS) << "all pages";
  EXPECT_FALSE(pd.Flags & PD_COLLATE);
  EXPECT_EQ(deviceOf(pd), "Prueba") << "the default printer";
  const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
  ASSERT_TRUE(dm);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm->dmDeviceName), "Prueba");
  GlobalUnlock(pd.hDevMode);
  EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
  // The caller owns both global blocks after a successful call and frees them.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(PrintDialogTest, ClicksChooseThePrinterCollationAndRange) {
  PRINTDLGA pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_ENABLEPRINTHOOK | PD_RETURNDC;
  pd.nMinPage = 1;
  pd.nMaxPage = 3;
  pd.lpfnPrintHook = hook;
  bool ownerDisabled = false;
  // Runs inside PrintDlgA, when the controls exist and can be found by identifier. It captures
  // locals by reference, so it is reset as soon as the dialog has returned.
  onOpen = [&](HWND dialog) {
    ownerDisabled = !IsWindowEnabled(owner);
    int parada = -1;
    // The printer controls have consecutive identifiers, so the first one missing ends the loop.
    // The printer is found by its text, which keeps the test independent of the listing order.
    for (int i = 0; HWND r = GetDlgItem(dialog, kPrinterFirst + i); ++i) {
      char name[64];
      GetWindowTextA(r, name, sizeof name);
      if (std::string(name) == "Parada") parada = i;
    }
    // A failure leaves only this lambda. No input is queued then, so the dialog is cancelled and
    // the assertion on PrintDlgA fails too.
    ASSERT_GE(parada, 0);
    clickOn(GetDlgItem(dialog, kPrinterFirst + parada));
    clickOn(GetDlgItem(dialog, kCollateCheck));
    clickOn(GetDlgItem(dialog, kFromEdit));  // choosing the range "Páginas"
    // Ctrl+A selects what the field already holds, so that the typed digit replaces it instead of
    // being added to it.
    headless::PressKey('A', MOD_CONTROL);
    headless::TypeText("2");
    clickOn(GetDlgItem(dialog, kToEdit));
    headless::PressKey('A', MOD_CONTROL);
    headless::TypeText("9");  // past the last page: kept at 3
    clickOn(GetDlgItem(dialog, IDOK));
  };
  ASSERT_TRUE(PrintDlgA(&pd));
  onOpen = nullptr;
  EXPECT_TRUE(ownerDisabled) << "modal: the owner is disabled while the dialog is open";
  EXPECT_EQ(deviceOf(pd), "Parada");
  EXPECT_TRUE(pd.Flags & PD_COLLATE);
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  // The 2 was typed as it stands; the 9 typed as the end is brought down to nMaxPage, 3.
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 3);
  // PD_RETURNDC asks for a device context of the chosen printer, which the caller must delete.
  ASSERT_TRUE(pd.hDC);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(PrintDialogTest, CancellingAnswersFalse) {
  PRINTDLGA pd;
  pd.hwndOwner = owner;
  headless::PressKey(VK_ESCAPE);
  EXPECT_FALSE(PrintDlgA(&pd));
  // PrintDlgA answers FALSE both for a cancelled dialog and for an error; an extended error of 0
  // means that the user cancelled.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_FALSE(PrintDlgA(&pd)) << "no input: cancelled, no wait";
  EXPECT_TRUE(IsWindowEnabled(owner));
  PRINTDLGA wrong;
  // A wrong structure size must be refused with its own error code, before a dialog waits for
  // input.
  wrong.lStructSize = 12;
  EXPECT_FALSE(PrintDlgA(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  PRINTDLGA def;
  // PD_RETURNDEFAULT fills in the default printer without showing a dialog, so no input is queued
  // for it and no owner is given.
  def.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgA(&def));
  EXPECT_EQ(deviceOf(def), "Prueba");
  GlobalFree(def.hDevMode);
  GlobalFree(def.hDevNames);
}

}  // namespace
