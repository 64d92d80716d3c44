// TBrush and TPen: the colour and style of areas and lines, and their shared GDI handles.
//
// As with fonts, each distinct attribute set has one shared entry (colour and style for
// brushes; colour, width and style for pens) with a use count; the handle is made with the
// colour resolved (system colours through GetSysColor) and deleted when the count reaches 0.
// Brush styles: 0 solid, 1 clear (hollow), 2-7 the six hatches. Pen styles go to CreatePen.
#pragma once

#include <cstdint>

#include "gui/graphics/Graphic.h"
#include "win/Gdi.h"

namespace xb::gui {

struct SharedBrush {
  int32_t useCount;
  win::HBRUSH handle;
  int32_t color;
  uint8_t style;
  SharedBrush* prev;
  SharedBrush* next;
};

struct SharedPen {
  int32_t useCount;
  win::HPEN handle;
  int32_t color;
  int32_t width;
  uint8_t style;
  SharedPen* prev;
  SharedPen* next;
};

class TBrush : public TGraphic {
 public:
  static constexpr const char* kClassName = "TBrush";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;

  void SetColor(int32_t color);
  void SetStyle(int32_t style);
  void Assign(const TBrush& other);
  // Re-creates the handle with the same colour (system colours changed).
  void Recreate();
  win::HBRUSH Handle() const { return entry ? entry->handle : win::HBRUSH{}; }

  SharedBrush* entry = nullptr;
  int32_t color = 0xFFFFFF;
  uint8_t style = 0;

 private:
  void Acquire();
  void Release();
  template <class Change>
  void Update(Change change);
};

class TPen : public TGraphic {
 public:
  static constexpr const char* kClassName = "TPen";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;

  void SetColor(int32_t color);
  void SetWidth(int32_t width);
  void SetStyle(int32_t style);
  void Assign(const TPen& other);
  win::HPEN Handle() const { return entry ? entry->handle : win::HPEN{}; }

  SharedPen* entry = nullptr;
  int32_t color = 0;
  int32_t width = 1;
  uint8_t style = 0;

 private:
  void Acquire();
  void Release();
  template <class Change>
  void Update(Change change);
};

int SharedBrushCount();
int SharedPenCount();

}  // namespace xb::gui
