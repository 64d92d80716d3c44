// Printer device contexts and documents (see Print.h): a printer DC is a recording DC whose
// page recorder is renewed at StartPage and closed into the page's first layer at EndPage;
// EndDoc hands the pages to the registered converter and the PDF to CUPS.
#include <cups/cups.h>
#include <strings.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "win/DeviceContext.h"
#include "win/Print.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfFile.h"
#include "win/gdi/EmfRecorder.h"
#include "win/print/PrintInternal.h"

namespace win {
namespace {

// Used twice per job: to turn the paper size into device pixels in makeDc, and as the resolution
// handed to the converter in EndDoc, so the layer rectangles and the converter agree on one scale.
constexpr int kDpi = 300;

// State of one printer DC, kept beside its DeviceContext and found by handle value. The pages hold
// metafile handles that belong to the job and are released through dropPages; pageOpen is set only
// while docOpen is set.
struct Job {
  std::string printer;
  DEVMODEA devmode;
  DeviceDescription device;
  // Set for DCs from CreateICA: they can be measured against, but StartDocA refuses them.
  bool infoOnly = false;
  bool docOpen = false, pageOpen = false;
  std::string title;
  int number = 0;
  std::vector<PrintPage> pages;
};

// A std::map keeps its elements in place, so a Job pointer from jobOf stays valid while other
// printer DCs come and go, until its own entry is erased.
std::map<uintptr_t, Job>& jobs() {
  static std::map<uintptr_t, Job> map;
  return map;
}
Job* jobOf(HDC hdc) {
  auto it = jobs().find(hdc.value());
  return it == jobs().end() ? nullptr : &it->second;
}

// While this is null, EndDoc drops the pages and fails with ERROR_NOT_SUPPORTED.
PrintJobConverter g_converter = nullptr;
void* g_context = nullptr;
int g_nextJob = 1;

// A recorder for one page: the frame is the whole page (0.01 mm).
std::unique_ptr<gdi::EmfRecorder> pageRecorder(const Job& job) {
  int w, h;
  print::PageSizeOf(job.devmode, &w, &h);
  // PageSizeOf answers in tenths of a millimetre, hence the factor 10: A4 portrait, 2100 by 2970,
  // gives a frame of 21000 by 29700.
  const RECT frame{0, 0, w * 10, h * 10};
  return std::make_unique<gdi::EmfRecorder>(job.device, &frame, std::u16string());
}

// The pictures have to be deleted before the list is cleared, because the layers hold the last
// record of their handles.
void dropPages(Job& job) {
  for (PrintPage& p : job.pages)
    for (PrintLayer& l : p.layers) DeleteEnhMetaFile(l.picture);
  job.pages.clear();
}

// Whether a recorded page draws anything (beyond setting state).
bool drawsSomething(const gdi::EnhMetaFile& emf) {
  static constexpr DWORD kDrawing[] = {2,  3,  4,  5,  6,  7,  8,  15, 41, 42, 43, 44, 45, 46, 47, 54, 55, 56, 62, 63,
                                       64, 71, 72, 73, 74, 76, 77, 78, 79, 80, 81, 83, 84, 85, 86, 87, 88, 89, 90, 91,
                                       92, 96, 97, 114, 116, 118};
  for (const size_t at : emf.records) {
    DWORD type;
    // Each entry of emf.records is a byte offset into emf.bytes, and a record starts with its
    // type. Copying it out avoids reading a DWORD through a possibly misaligned pointer.
    std::memcpy(&type, emf.bytes.data() + at, sizeof type);
    for (const DWORD d : kDrawing)
      if (type == d) return true;
  }
  return false;
}

// Translates the status of the last CUPS request, so it must be called before another request
// replaces that status. Statuses without a case become ERROR_PRINT_CANCELLED.
DWORD cupsError() {
  switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_FOUND: return ERROR_INVALID_PRINTER_NAME;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL: return ERROR_NOT_READY;
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_FORBIDDEN: return ERROR_ACCESS_DENIED;
    default: return ERROR_PRINT_CANCELLED;
  }
}

// Starts from the destination's default DEVMODE, lays the caller's flagged fields over it, and
// derives the device size from the result. An unknown printer gives an empty handle with the last
// error set.
HDC makeDc(LPCSTR device, const DEVMODEA* devmode, bool infoOnly) {
  print::Destination d;
  DWORD error = ERROR_SUCCESS;
  if (!print::FindDestination(device, &d, &error)) {
    SetLastError(error);
    return {};
  }
  Job job;
  job.printer = d.name;
  print::DefaultDevMode(d, &job.devmode);
  if (devmode) {
    const DWORD f = devmode->dmFields;
    DEVMODEA& dm = job.devmode;
    if (f & DM_ORIENTATION) dm.dmOrientation = devmode->dmOrientation;
    if (f & DM_PAPERSIZE) dm.dmPaperSize = devmode->dmPaperSize;
    if (f & DM_PAPERLENGTH) dm.dmPaperLength = devmode->dmPaperLength;
    if (f & DM_PAPERWIDTH) dm.dmPaperWidth = devmode->dmPaperWidth;
    if (f & DM_COPIES) dm.dmCopies = devmode->dmCopies;
    if (f & DM_COLLATE) dm.dmCollate = devmode->dmCollate;
    // PageSizeOf prefers a paper code to explicit measures, so the default code must be cleared
    // for a custom size to take effect. If just the width is given, the length remains that of the
    // default paper.
    if ((f & (DM_PAPERLENGTH | DM_PAPERWIDTH)) && !(f & DM_PAPERSIZE)) dm.dmPaperSize = 0;
  }
  int w, h;
  print::PageSizeOf(job.devmode, &w, &h);
  DeviceDescription dev;
  dev.dpiX = dev.dpiY = kDpi;
  // 254 tenths of a millimetre make an inch: A4's 2100 become 2100 / 254 * 300 = 2480 pixels, and
  // 2970 become 3508.
  dev.width = dev.physicalWidth = static_cast<int>(std::lround(w / 254.0 * kDpi));
  dev.height = dev.physicalHeight = static_cast<int>(std::lround(h / 254.0 * kDpi));
  dev.technology = DT_RASPRINTER;
  job.device = dev;
  job.infoOnly = infoOnly;
  auto dc = std::make_unique<DeviceContext>();
  dc->device = dev;
  dc->kind = DcKind::Metafile;
  // Drawing needs a recorder even before the first page; what lands in this one is discarded when
  // StartPage replaces it.
  dc->recorder = pageRecorder(job);
  const HDC hdc = AddDeviceContext(std::move(dc));
  jobs()[hdc.value()] = std::move(job);
  return hdc;
}

}  // namespace

namespace print {

bool PlayIntoPrinterPage(HDC hdc, HENHMETAFILE picture, const RECT* rect) {
  Job* job = jobOf(hdc);
  if (!job || !job->pageOpen || !rect) return false;
  // The job keeps its own copy, which dropPages deletes later, so the caller remains the owner of
  // the picture passed in.
  const HENHMETAFILE copy = CopyEnhMetaFileA(picture, nullptr);
  if (!copy) return false;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  // Converted now, with the mapping in force at this call; a later change of mapping mode or
  // origin does not move the layer.
  LPtoDP(hdc, corners, 2);
  // A mapping whose axis runs the other way swaps the corners, so they are sorted to keep left <=
  // right and top <= bottom.
  RECT placed{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  job->pages.back().layers.push_back(PrintLayer{copy, placed});
  return true;
}

// A document still open is dropped without being sent. For a handle that has no job this does
// nothing.
void ForgetPrinterDc(HDC hdc) {
  if (Job* job = jobOf(hdc)) {
    dropPages(*job);
    jobs().erase(hdc.value());
  }
}

}  // namespace print

void SetPrintJobConverter(PrintJobConverter converter, void* context) {
  g_converter = converter;
  g_context = context;
}

HDC CreateDCA(LPCSTR, LPCSTR device, LPCSTR, const DEVMODEA* devmode) { return makeDc(device, devmode, false); }
HDC CreateICA(LPCSTR, LPCSTR device, LPCSTR, const DEVMODEA* devmode) { return makeDc(device, devmode, true); }

int StartDocA(HDC hdc, const DOCINFOA* info) {
  Job* job = jobOf(hdc);
  if (!job || job->infoOnly || job->docOpen) {
    // A handle without a job is an invalid handle; an information DC or a document already open is
    // an invalid parameter.
    SetLastError(job ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return SP_ERROR;
  }
  dropPages(*job);
  job->docOpen = true;
  job->title = info && info->lpszDocName ? info->lpszDocName : "";
  // A number local to this process, counted over all printer DCs. It is not the CUPS job id that
  // EndDoc returns.
  job->number = g_nextJob++;
  return job->number;
}

int StartPage(HDC hdc) {
  Job* job = jobOf(hdc);
  DeviceContext* dc = DeviceContextOf(hdc);
  if (!job || !dc || !job->docOpen || job->pageOpen) return SP_ERROR;
  // The fresh recorder discards whatever was drawn since the DC was made or since the last
  // EndPage.
  dc->recorder = pageRecorder(*job);
  job->pageOpen = true;
  job->pages.emplace_back();
  return 1;
}

int EndPage(HDC hdc) {
  Job* job = jobOf(hdc);
  DeviceContext* dc = DeviceContextOf(hdc);
  if (!job || !dc || !job->pageOpen) return SP_ERROR;
  job->pageOpen = false;
  gdi::EnhMetaFile emf;
  std::string error;
  // The recorder must be finished before the next statement replaces it, or the page's drawing
  // would be lost.
  const bool made = gdi::MakeEnhMetaFile(dc->recorder->finish(), &emf, &error);
  dc->recorder = pageRecorder(*job);  // drawing between pages goes nowhere
  // What was drawn directly is the page's first layer, when anything was.
  if (made && drawsSomething(emf)) {
    const int w = job->device.physicalWidth, h = job->device.physicalHeight;
    auto& layers = job->pages.back().layers;
    // Put in front of the layers PlayIntoPrinterPage has already added, so played pictures lie
    // above direct drawing. A page without drawing keeps its place in the job with no layer of its
    // own.
    layers.insert(layers.begin(), PrintLayer{gdi::AddEnhMetaFile(std::move(emf)), RECT{0, 0, w, h}});
  }
  return 1;
}

int AbortDoc(HDC hdc) {
  Job* job = jobOf(hdc);
  if (!job || !job->docOpen) return SP_ERROR;
  // Closing the page resets the recorder and pageOpen; the layer it may add is deleted with the
  // others just below.
  if (job->pageOpen) EndPage(hdc);
  dropPages(*job);
  job->docOpen = false;
  return 1;
}

int EndDoc(HDC hdc) {
  Job* job = jobOf(hdc);
  if (!job || !job->docOpen) {
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
  }
  if (job->pageOpen) EndPage(hdc);
  job->docOpen = false;
  // Failures from here on share this exit: the pages are released, and since docOpen is already
  // false the DC can start another document.
  auto fail = [&](DWORD error) {
    dropPages(*job);
    SetLastError(error);
    return SP_ERROR;
  };
  if (!g_converter) return fail(ERROR_NOT_SUPPORTED);
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts only when it is an absolute path; otherwise the file goes to /tmp.
  std::string path = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/xb-print-XXXXXX";
  // mkstemp creates the file and writes the chosen name into path. The descriptor is not needed,
  // as the converter and CUPS both work by name.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return fail(ERROR_ACCESS_DENIED);
  ::close(fd);
  PrintJob out{job->title.c_str(), job->printer.c_str(), job->devmode, kDpi, job->pages};
  if (!g_converter(g_context, out, path.c_str())) {
    ::unlink(path.c_str());
    return fail(ERROR_INVALID_DATA);
  }
  cupsSetServer(nullptr);  // CUPS_SERVER as it is now
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : CupsOptionsOf(job->devmode))
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  // Returns the CUPS job id, or 0 on failure. The temporary file must exist until this call is
  // done, so it is unlinked afterwards.
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, job->printer.c_str(), path.c_str(),
                                job->title.empty() ? "xbase" : job->title.c_str(), count, options);
  cupsFreeOptions(count, options);
  ::unlink(path.c_str());
  if (id <= 0) return fail(cupsError());
  dropPages(*job);
  return id;
}

}  // namespace win
