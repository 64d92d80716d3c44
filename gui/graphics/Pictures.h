// Pictures: TIcon, TBitmap, TJPeg and TGif load images from files or from the program's
// resources; TPicture holds one of each and shows whichever was loaded last; TCursor carries
// a cursor number for the controls.
//
// A file that cannot be read, or is not a picture of the kind, leaves the object empty (no
// handle, size 0) and still reports the change; no error is raised. A resource that exists
// neither in the program nor among the system's leaves the handle null.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/base/OwnedText.h"
#include "gui/graphics/Graphic.h"
#include "win/Bitmaps.h"
#include "win/Gdi.h"
#include "win/PictureLoader.h"

namespace xb::gui {

class TPicture;

// What every picture kind shares: the back pointer to a holding TPicture and the file name.
class TPictureBase : public TGraphic {
 public:
  void Cleanup() override;
  // A name or number of a resource: the old image is dropped, the resource loaded (from the
  // program, else from the system), the change reported.
  void SetName(std::string_view text) override;
  void SetResource(int32_t number) override;
  // Loads a file of the kind (the messages _FileName and LoadFromFile).
  virtual void LoadFromFile(std::string_view file) = 0;
  // Drops the image (handle, palette, file name) without reporting a change.
  virtual void Empty() = 0;
  virtual bool HasContent() const = 0;

  TPicture* holder = nullptr;
  OwnedText fileName;

 protected:
  virtual void LoadResource(win::ResName name) = 0;
  // Loads what the other picture was loaded from: its file, else its resource number, else
  // its resource name.
  void LoadAs(const TPictureBase& other);
  void RegisterPictureMessages(uint16_t handle);
  void MarkHolder(char kind);
};

class TIcon : public TPictureBase {
 public:
  static constexpr const char* kClassName = "TIcon";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void Changed(TGraphic* sender) override;
  void LoadFromFile(std::string_view file) override;
  void Empty() override;
  bool HasContent() const override { return static_cast<bool>(icon); }
  void Assign(const TIcon& other);

  win::HICON icon;

 protected:
  void LoadResource(win::ResName name) override;
};

// Bitmaps and the two decoded kinds share the bitmap fields and the drawing.
class TBitmapBase : public TPictureBase {
 public:
  void Cleanup() override;
  void Empty() override;
  bool HasContent() const override { return static_cast<bool>(bitmap); }

  win::HBITMAP bitmap;
  int32_t height = 0;
  int32_t maskColor = 0;  // drawn transparent; 0 = none
  int32_t width = 0;

  // What drawing derives from the picture, kept for the next paint: the monochrome mask of
  // the mask colour at the size last drawn, and the greyed image.
  struct DrawCache {
    win::HBITMAP mask;
    int width = 0, height = 0;
    int32_t maskColor = 0;
    win::HBITMAP disabled;
    int32_t disabledMaskColor = 0, disabledBackground = 0;
  };
  mutable DrawCache cache;
  void DropDrawCache();

 protected:
  void RegisterBitmapMessages(uint16_t handle);
  void TakeSize();
};

class TBitmap : public TBitmapBase {
 public:
  static constexpr const char* kClassName = "TBitmap";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void Changed(TGraphic* sender) override;
  void LoadFromFile(std::string_view file) override;
  void Empty() override;
  void Assign(const TBitmap& other);

  win::HPALETTE palette;

 protected:
  void LoadResource(win::ResName name) override;
};

// JPEG and GIF pictures, decoded by the picture loader.
class TLoadedPicture : public TBitmapBase {
 public:
  void Cleanup() override;
  void Changed(TGraphic* sender) override;
  void LoadFromFile(std::string_view file) override;
  void Empty() override;
  void Assign(const TLoadedPicture& other);

  win::HPICTURE picture;

 protected:
  // Resources hold no pictures of these kinds: naming one empties the picture.
  void LoadResource(win::ResName) override { TakeSize(); }
  char kindLetter_ = 'J';
};

class TJPeg : public TLoadedPicture {
 public:
  static constexpr const char* kClassName = "TJPeg";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
};

class TGif : public TLoadedPicture {
 public:
  static constexpr const char* kClassName = "TGif";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
};

class TPicture : public TGraphic {
 public:
  static constexpr const char* kClassName = "TPicture";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;

  // The active object (by `kind`).
  TPictureBase* Active() const;
  bool HasContent() const;
  // Width and height of the active picture (an icon counts as 32 x 32); 0 x 0 when empty.
  win::SIZE Size() const;
  void Clear();
  void Assign(const TPicture& other);
  // Draws the active picture into the rectangle (see PictureDraw.h).
  void Draw(win::HDC dc, int left, int top, int width, int height, int32_t background, bool disabled, bool centre,
            bool proportional) const;

  char kind = 'B';
  TBitmap* bitmap = nullptr;
  TIcon* icon = nullptr;
  TJPeg* jpeg = nullptr;
  TGif* gif = nullptr;

 private:
  static void MemberChanged(void* data, TGraphic* member);
  bool assigning_ = false;
};

class TCursor : public TObject {
 public:
  static constexpr const char* kClassName = "TCursor";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;

  int16_t number = 0;  // a cursor of the screen's table (0 arrow, -4 I-beam, ...)
};

}  // namespace xb::gui
