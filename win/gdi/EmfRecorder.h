// Recording of enhanced-metafile records for a metafile DC.
//
// Records are built in one growing byte buffer exactly as they are stored in a file (little
// endian, every record a multiple of 4 bytes): the header first (completed by finish()), the
// records in call order, the EOF record last. Objects get metafile handle numbers (1 ...)
// when first selected: the creation record is written then, and a DELETEOBJECT record when the
// object is deleted while recording; freed numbers are reused, lowest first. Bounds collect
// what drawing touched, in device pixels of the reference device.
#pragma once

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/Gdi.h"
#include "win/Metafile.h"

namespace win::gdi {

class EmfRecorder {
 public:
  EmfRecorder(const DeviceDescription& reference, const RECT* frame, const std::u16string& description);
  ~EmfRecorder();

  // A record of `type` whose body (what follows the 8-byte type and size) is `body`.
  template <class T>
  void add(DWORD type, const T& body) {
    static_assert(std::is_trivially_copyable_v<T>);
    addBytes(type, &body, sizeof(T));
  }
  void addBytes(DWORD type, const void* body, size_t size);
  // A record built in place: the caller gets a zeroed body of `size` bytes (rounded up to 4).
  uint8_t* addBlank(DWORD type, size_t size);
  void addValue(DWORD type, DWORD value) { add(type, value); }

  // Selects an object: writes its creation record when it has no metafile number yet, then
  // SELECTOBJECT (stock objects by their stock number with the high bit set).
  void select(HGDIOBJ object);
  // The object is being deleted: frees its metafile number (DELETEOBJECT) if it has one.
  void forget(HGDIOBJ object);

  // Widens the bounds by a device rectangle (right and bottom exclusive).
  void addBounds(const RECT& device);

  // Completes header and EOF and hands out the metafile's bytes; the recorder is spent.
  std::vector<uint8_t> finish();

  std::string fileName;  // where CloseEnhMetaFile writes the metafile (empty: nowhere)

  // Every live recorder (DeleteObject tells them all).
  static void ForgetEverywhere(HGDIOBJ object);

 private:
  DWORD numberFor(HGDIOBJ object);
  void writeCreation(HGDIOBJ object, DWORD number);

  std::vector<uint8_t> bytes_;
  DWORD records_ = 0;
  std::unordered_map<uintptr_t, DWORD> numbers_;
  std::vector<bool> used_;  // used_[n] for metafile number n (0 is the metafile itself)
  RECT bounds_{0, 0, -1, -1};
  bool anyBounds_ = false;
  bool hasFrame_ = false;
  RECT frame_;
  DeviceDescription reference_;
};

}  // namespace win::gdi
