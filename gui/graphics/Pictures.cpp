// The picture classes: loading from files and resources, change reporting, TPicture's rule
// that the last loaded kind is the one shown, and TCursor.
#include "gui/graphics/Pictures.h"

#include <cstring>

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/graphics/FileBytes.h"
#include "lang/error/Errors.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "win/ImageHandles.h"
#include "win/PictureDecode.h"
#include "win/Resource.h"
#include "win/SystemMetrics.h"

namespace xb::gui {
namespace {

// Loads icons, bitmaps, JPEG and GIF pictures from a resource name, a resource number or a file,
// and lets one holder show whichever was loaded last. Each load empties the object, records its
// source, builds the handle and ends in Changed, even when nothing could be loaded. Changed first
// marks the kind in the holder and then runs the change callback, through which the holder empties
// the other three members and tells its own owner. Assigning loads again from the recorded source
// instead of sharing handles.
win::HINSTANCE ProgramInstance() { return win::GetModuleHandleA(nullptr); }

// A resource name as the loaders take it (names are NUL-terminated copies).
struct ResourceName {
  char text[260];
  // Names longer than 259 characters are cut so that the NUL fits. The loaders get a pointer into
  // this object, so it must live until the load is done.
  explicit ResourceName(std::string_view name) {
    const size_t n = name.size() < sizeof text - 1 ? name.size() : sizeof text - 1;
    std::memcpy(text, name.data(), n);
    text[n] = 0;
  }
};

// ---- messages ----

void GetFileName() {
  if (TPictureBase* p = SelfAs<TPictureBase>()) RetString(p->fileName.c_str(), p->fileName.size());
}

// Serves both _FileName and LoadFromFile. The argument is returned whether or not the load worked;
// the handle shows the outcome.
void LoadFile() {
  TPictureBase* p = SelfAs<TPictureBase>();
  std::string_view file;
  if (!p || !TextArg(1, file)) return;
  p->LoadFromFile(file);
  ReturnArgument();
}

void IconHandle() {
  if (TIcon* i = SelfAs<TIcon>()) RetLong(static_cast<int32_t>(i->icon.value()));
}
// Serves both Height and Width. The answer is fixed at 32, as in TPicture::Size, whatever the size
// of the image in the file.
void IconSize() {
  if (SelfAs<TIcon>()) RetLong(32);
}
void IconAssign() {
  TIcon* i = SelfAs<TIcon>();
  if (!i) return;
  if (!SameClassArgument()) {
    RaiseGuiError(kErrArgument);
    return;
  }
  i->Assign(*static_cast<TIcon*>(NativeOf(1)));
}

void BitmapHandle() {
  if (TBitmapBase* b = SelfAs<TBitmapBase>()) RetLong(static_cast<int32_t>(b->bitmap.value()));
}

// This and the next three return the member itself, so a file loaded through the result reaches
// MemberChanged and switches the picture shown.
void PictureBitmap() { if (TPicture* p = SelfAs<TPicture>()) ReturnItem() = p->bitmap->Self(); }
void PictureIcon() { if (TPicture* p = SelfAs<TPicture>()) ReturnItem() = p->icon->Self(); }
void PictureJpeg() { if (TPicture* p = SelfAs<TPicture>()) ReturnItem() = p->jpeg->Self(); }
void PictureGif() { if (TPicture* p = SelfAs<TPicture>()) ReturnItem() = p->gif->Self(); }
void PictureClear() {
  if (TPicture* p = SelfAs<TPicture>()) p->Clear();
}

void CursorName() {
  if (TCursor* c = SelfAs<TCursor>()) RetLong(c->number);
}

}  // namespace

// ---- TPictureBase ----

void TPictureBase::Cleanup() {
  fileName.Clear();
  // Only a back pointer: the TPicture owns its members, not the reverse.
  holder = nullptr;
  TGraphic::Cleanup();
}

void TPictureBase::SetName(std::string_view text) {
  TGraphic::SetName(text);
  // Empty frees the old handle and clears the file name but leaves the name just stored, so the
  // name is now the only source on record.
  Empty();
  if (!text.empty()) {
    const ResourceName n(text);
    LoadResource(n.text);
  } else {
    LoadResource(win::ResName{});
  }
  Changed(this);
}

void TPictureBase::SetResource(int32_t number) {
  TGraphic::SetResource(number);
  Empty();
  // Only the low 16 bits choose the resource, while resourceNumber keeps the full value: 65537
  // loads number 1.
  LoadResource(win::MAKEINTRESOURCEA(static_cast<win::WORD>(number)));
  Changed(this);
}

// Loads again from the other's source, so each object owns its own handle. The file name comes
// first, then the resource number, then the name; an empty name leaves this object empty. A file
// is read anew, so its present contents count.
void TPictureBase::LoadAs(const TPictureBase& other) {
  if (!other.fileName.empty()) LoadFromFile(other.fileName.view());
  else if (other.resourceNumber) SetResource(other.resourceNumber);
  else SetName(other.name.view());
}

void TPictureBase::RegisterPictureMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  AddMessages(handle, {{"FileName", &GetFileName}, {"_FileName", &LoadFile}, {"LoadFromFile", &LoadFile}});
}

// Does nothing for a picture that stands alone, outside a TPicture.
void TPictureBase::MarkHolder(char kind) {
  if (holder) holder->kind = kind;
}

// ---- TIcon ----

void TIcon::Init(TObject* owner) {
  SetKind(Kind::Icon);
  TGraphic::Init(owner);
  nativeName = "TIcon";
}

void TIcon::Cleanup() {
  Empty();
  TPictureBase::Cleanup();
}

void TIcon::RegisterMessages(uint16_t handle) {
  RegisterPictureMessages(handle);
  AddMessages(handle, {
                          {"Handle", &IconHandle},
                          {"_Handle", &PropertyReadOnly},
                          {"Height", &IconSize},
                          {"_Height", &PropertyReadOnly},
                          {"Width", &IconSize},
                          {"_Width", &PropertyReadOnly},
                          {"Assign", &IconAssign},
                      });
}

void TIcon::Empty() {
  if (icon) win::DestroyIcon(icon);
  icon = {};
  fileName.Clear();
}

void TIcon::Changed(TGraphic* sender) {
  // Marks the holder without looking at the handle, unlike the bitmap classes: a failed icon load
  // also makes the icon the active kind.
  MarkHolder('I');
  TGraphic::Changed(sender);
}

void TIcon::LoadResource(win::ResName r) {
  // Number 0 means no resource, so the icon stays empty.
  if (r.isId() && r.id() == 0) return;
  icon = win::LoadIconA(ProgramInstance(), r);
  // With a null instance the system's predefined icons are searched, so the program's own
  // resources win over them.
  if (!icon) icon = win::LoadIconA(win::HINSTANCE{}, r);
}

// An ".ico" file: the first directory entry of the system icon size, else the last entry read;
// its image decoded into an icon.
void TIcon::LoadFromFile(std::string_view file) {
  Empty();
  name.Set({});
  resourceNumber = 0;
  // Stored after Empty, which clears it, and kept even if the load fails. Only this record is cut
  // to 259 characters; the read below uses the full name.
  fileName.Set(file.substr(0, 259));
  FileBytes bytes;
  // 22 bytes are the 6-byte header and one 16-byte directory entry, the least that the reads below
  // touch.
  if (bytes.Read(file) && bytes.bytes().size() >= 6 + 16) {
    const std::span<const uint8_t> data = bytes.bytes();
    const unsigned count = data[4] | (data[5] << 8);
    const int cx = win::GetSystemMetrics(win::SM_CXICON), cy = win::GetSystemMetrics(win::SM_CYICON);
    size_t chosen = 6;
    // The loop stops at the end of the data as well as at the count: a 38-byte file has room for
    // two entries (6 + 2 * 16) even if it claims five. With a count of 0 the first entry is still
    // used.
    for (unsigned i = 0; i < count && 6 + 16 * (i + 1) <= data.size(); ++i) {
      chosen = 6 + 16 * i;
      // Sizes are stored in one byte, where 0 stands for 256.
      const int w = data[chosen] ? data[chosen] : 256, h = data[chosen + 1] ? data[chosen + 1] : 256;
      if (w == cx && h == cy) break;
    }
    const auto u32 = [&](size_t at) { return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24; };
    const uint32_t size = u32(chosen + 8), offset = u32(chosen + 12);
    // Written as a subtraction because the 32-bit sum could wrap: offset 0xFFFFFFF0 plus size 0x20
    // would give 0x10 and pass. The first test keeps the subtraction from going below zero.
    if (offset <= data.size() && size <= data.size() - offset) {
      win::DecodeResult r = win::DecodeIconImage(data.subspan(offset, size));
      if (r) icon = win::CreateIconFromDecoded(r.image, true);
    }
  }
  Changed(this);
}

void TIcon::Assign(const TIcon& other) { LoadAs(other); }

// ---- TBitmapBase ----

void TBitmapBase::Cleanup() {
  TBitmapBase::Empty();
  TPictureBase::Cleanup();
}

void TBitmapBase::Empty() {
  // The cached mask is matched only by size and mask colour, so a new bitmap of the same size
  // would be drawn with the old one's mask if the cache outlived its bitmap.
  DropDrawCache();
  if (bitmap) win::DeleteObject(bitmap);
  bitmap = {};
  width = height = 0;
  fileName.Clear();
}

// Reads the size back from the handle, so it must run after each load; without a bitmap both sides
// become 0.
void TBitmapBase::TakeSize() {
  win::BITMAP bm;
  if (bitmap && win::GetObjectA(bitmap, sizeof bm, &bm)) {
    width = bm.bmWidth;
    height = bm.bmHeight;
  } else {
    width = height = 0;
  }
}

// A change of MaskColor needs no cache reset here: drawing compares it with the colour the cache
// was made for. With 0 the bitmap is drawn without transparency.
void TBitmapBase::RegisterBitmapMessages(uint16_t handle) {
  RegisterPictureMessages(handle);
  AddMessages(handle, {
                          {"Handle", &BitmapHandle},
                          {"_Handle", &PropertyReadOnly},
                          {"Height", &GetNumber<&TBitmapBase::height>},
                          {"_Height", &PropertyReadOnly},
                          {"Width", &GetNumber<&TBitmapBase::width>},
                          {"_Width", &PropertyReadOnly},
                          {"MaskColor", &GetNumber<&TBitmapBase::maskColor>},
                          {"_MaskColor", &SetNumber<&TBitmapBase::maskColor>},
                      });
}

// ---- TBitmap ----

void TBitmap::Init(TObject* owner) {
  SetKind(Kind::Bitmap);
  TGraphic::Init(owner);
  nativeName = "TBitmap";
}

void TBitmap::Cleanup() {
  // Frees the palette too, which the base Cleanup does not know about.
  Empty();
  TBitmapBase::Cleanup();
}

void TBitmap::RegisterMessages(uint16_t handle) {
  RegisterBitmapMessages(handle);
}

void TBitmap::Empty() {
  TBitmapBase::Empty();
  if (palette) win::DeleteObject(palette);
  palette = {};
}

void TBitmap::Changed(TGraphic* sender) {
  // Marked before the callback runs, so the owner already finds the new kind. After a failed load
  // the kind stays as it was, though the callback still empties the other members.
  if (bitmap) MarkHolder('B');
  TGraphic::Changed(sender);
}

void TBitmap::LoadResource(win::ResName r) {
  if (!(r.isId() && r.id() == 0)) {
    bitmap = win::LoadBitmapA(ProgramInstance(), r);
    // Falls back to the system's predefined bitmaps when the program has none of that name or
    // number.
    if (!bitmap) bitmap = win::LoadBitmapA(win::HINSTANCE{}, r);
  }
  TakeSize();
}

void TBitmap::LoadFromFile(std::string_view file) {
  Empty();
  name.Set({});
  resourceNumber = 0;
  fileName.Set(file.substr(0, 259));
  FileBytes bytes;
  if (bytes.Read(file)) {
    win::DecodeResult r = win::DecodeBmp(bytes.bytes());
    if (r) {
      bitmap = win::CreateBitmapFromDecoded(r.image);
      // Pictures of 17 colours or more bring their own palette.
      if (r.image.colorTable.size() >= 17) {
        const size_t n = r.image.colorTable.size();
        auto* lp = static_cast<win::LOGPALETTE*>(MemAllocZero(sizeof(win::LOGPALETTE) + n * sizeof(win::PALETTEENTRY)));
        lp->palVersion = 0x300;
        lp->palNumEntries = static_cast<win::WORD>(n);
        for (size_t i = 0; i < n; ++i) {
          const uint32_t c = r.image.colorTable[i];
          // The colour table holds 0x00RRGGBB, and the entry takes red, green, blue: 0x00FF8040
          // becomes 255, 128, 64.
          lp->palPalEntry[i] = {static_cast<win::BYTE>(c >> 16), static_cast<win::BYTE>(c >> 8), static_cast<win::BYTE>(c), 0};
        }
        palette = win::CreatePalette(lp);
        // CreatePalette copies the entries, so the block can go at once; the palette itself stays
        // until Empty.
        MemFree(lp);
      }
    }
  }
  TakeSize();
  Changed(this);
}

void TBitmap::Assign(const TBitmap& other) {
  LoadAs(other);
  // Loading leaves the mask colour alone, so it is copied separately.
  maskColor = other.maskColor;
}

// ---- TJPeg, TGif ----

void TLoadedPicture::Cleanup() {
  Empty();
  TBitmapBase::Cleanup();
}

void TLoadedPicture::Empty() {
  // The picture owns the bitmap it hands out: releasing it frees both.
  if (picture) win::ReleasePicture(picture);
  picture = {};
  // Must be cleared before the base Empty, which would otherwise delete a bitmap already freed
  // with its picture.
  bitmap = {};
  TBitmapBase::Empty();
}

void TLoadedPicture::Changed(TGraphic* sender) {
  // The letter comes from the class, set in its Init, and not from the format found in the file.
  if (bitmap) MarkHolder(kindLetter_);
  TGraphic::Changed(sender);
}

void TLoadedPicture::LoadFromFile(std::string_view file) {
  Empty();
  name.Set({});
  resourceNumber = 0;
  fileName.Set(file.substr(0, 259));
  FileBytes bytes;
  if (bytes.Read(file)) {
    // The picture is kept along with its bitmap, since the bitmap lives only as long as the
    // picture.
    picture = win::OleLoadPicture(bytes.bytes().data(), bytes.bytes().size());
    bitmap = win::PictureBitmap(picture);
    if (picture && !bitmap) {  // an icon file is no picture of this kind
      win::ReleasePicture(picture);
      picture = {};
    }
  }
  TakeSize();
  Changed(this);
}

void TLoadedPicture::Assign(const TLoadedPicture& other) {
  LoadAs(other);
  maskColor = other.maskColor;
}

void TJPeg::Init(TObject* owner) {
  SetKind(Kind::JPeg);
  TGraphic::Init(owner);
  nativeName = "TJPeg";
  kindLetter_ = 'J';
}

void TJPeg::RegisterMessages(uint16_t handle) { RegisterBitmapMessages(handle); }

void TGif::Init(TObject* owner) {
  SetKind(Kind::Gif);
  TGraphic::Init(owner);
  nativeName = "TGif";
  kindLetter_ = 'G';
}

void TGif::RegisterMessages(uint16_t handle) { RegisterBitmapMessages(handle); }

// ---- TPicture ----

void TPicture::Init(TObject* owner) {
  SetKind(Kind::Picture);
  TGraphic::Init(owner);
  nativeName = "TPicture";
  // Active() uses this letter to pick the member, so a new picture shows its still empty bitmap.
  kind = 'B';
  bitmap = NewNative<TBitmap>();
  icon = NewNative<TIcon>();
  jpeg = NewNative<TJPeg>();
  gif = NewNative<TGif>();
  TPictureBase* members[] = {bitmap, icon, jpeg, gif};
  for (TPictureBase* m : members) {
    // The members have no owner object; Cleanup frees them. The holder pointer lets a member set
    // the kind, the callback lets it report the change.
    InitNative(m, nullptr);
    m->holder = this;
    m->SetChangeCallback(&TPicture::MemberChanged, this);
  }
}

void TPicture::Cleanup() {
  TObject** members[] = {reinterpret_cast<TObject**>(&bitmap), reinterpret_cast<TObject**>(&icon),
                         reinterpret_cast<TObject**>(&jpeg), reinterpret_cast<TObject**>(&gif)};
  for (TObject** m : members) {
    if (*m) {
      // The callback goes first, so that nothing a member does while it is freed can reach
      // MemberChanged when others are already gone.
      static_cast<TPictureBase*>(*m)->SetChangeCallback(nullptr, nullptr);
      FreeNative(*m);
    }
    *m = nullptr;
  }
  TGraphic::Cleanup();
}

void TPicture::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Bitmap", &PictureBitmap},
                          {"_Bitmap", &PropertyReadOnly},
                          {"Icon", &PictureIcon},
                          {"_Icon", &PropertyReadOnly},
                          {"JPeg", &PictureJpeg},
                          {"_JPeg", &PropertyReadOnly},
                          {"Gif", &PictureGif},
                          {"_Gif", &PropertyReadOnly},
                          {"Clear", &PictureClear},
                      });
}

// One member changed: the other three are emptied and the holder's owner is told.
void TPicture::MemberChanged(void* data, TGraphic* member) {
  TPicture* p = static_cast<TPicture*>(data);
  // During Assign the members load one after another and must not empty each other.
  if (p->assigning_) return;
  TPictureBase* members[] = {p->bitmap, p->icon, p->jpeg, p->gif};
  // Empty does not call Changed, so emptying the others cannot lead back here.
  for (TPictureBase* m : members)
    if (m && m != member) m->Empty();
  p->Changed(p);
}

TPictureBase* TPicture::Active() const {
  switch (kind) {
    case 'I': return icon;
    case 'J': return jpeg;
    case 'G': return gif;
    default: return bitmap;
  }
}

// Looks at all four members, whereas Size looks only at the active one.
bool TPicture::HasContent() const {
  const TPictureBase* members[] = {bitmap, icon, jpeg, gif};
  for (const TPictureBase* m : members)
    if (m && m->HasContent()) return true;
  return false;
}

win::SIZE TPicture::Size() const {
  const TPictureBase* a = Active();
  if (!a || !a->HasContent()) return {0, 0};
  if (kind == 'I') return {32, 32};
  // The cast holds because every kind other than the icon is a TBitmapBase.
  const TBitmapBase* b = static_cast<const TBitmapBase*>(a);
  return {b->width, b->height};
}

void TPicture::Clear() {
  // An empty name frees the active member's content and runs its Changed, so the owner is told the
  // usual way.
  if (TPictureBase* a = Active()) a->SetName({});
}

void TPicture::Assign(const TPicture& other) {
  assigning_ = true;
  bitmap->Assign(*other.bitmap);
  icon->Assign(*other.icon);
  jpeg->Assign(*other.jpeg);
  gif->Assign(*other.gif);
  assigning_ = false;
  // Copied after the loads, because the members overwrite the kind as they report: the icon sets
  // 'I' even when it is empty. The owner then hears of one change instead of four.
  kind = other.kind;
  Changed(this);
}

// ---- TCursor ----

void TCursor::Init(TObject* owner) {
  TObject::Init(owner);
  nativeName = "TCursor";
}

void TCursor::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  // For a cursor, Name is a plain number and not a text as in the graphic classes.
  AddMessages(handle, {{"Name", &CursorName}, {"_Name", &SetNumber<&TCursor::number>}});
}

}  // namespace xb::gui
