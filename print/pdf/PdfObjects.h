// The objects of a PDF document in memory and their written forms.
//
// An object is direct (written where it is used), indirect (numbered, owned by an entry of
// the cross-reference table and written once as "n g obj ... endobj") or a reference to an
// indirect one. Containers own their direct members; an indirect object is never stored
// inside a container: what goes in is a new reference to its number. So the tree owns each
// object exactly once, and freeing the table and the containers frees everything.
//
// Written forms (every line ends with CR LF):
//   number       decimal digits, "-" for negatives
//   boolean      "true" or "false"
//   name         "/" and the text, with #xx escapes (PdfSyntax.h)
//   string       "(" text ")" with backslash escapes (PdfSyntax.h)
//   array        "[" then each element followed by one blank, then "]"
//   dictionary   "<<" CR LF, per pair: key, blank, value, CR LF; then ">>" (insertion order)
//   reference    number, blank, generation, " R"
//   stream       its dictionary, CR LF "stream" CR LF, the bytes, CR LF "endstream"; more
//                than 64 bytes are deflated (Filter /FlateDecode, Length the compressed size),
//                otherwise Filter is removed and Length is the byte count
//   indirect     number, " ", generation, " obj" CR LF, value, CR LF "endobj" CR LF
//
// Programming errors (writing an abstract object, writing a direct object as indirect,
// numbering an object twice, resolving through the abstract manager) are reported with the
// writer's message boxes (PdfDiagnostics.h) and the write goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

class TPdfObjectMgr;

enum class PdfObjectKind : uint8_t { kDirect, kIndirect, kReference };

class TPdfObject {
 public:
  virtual ~TPdfObject() = default;
  TPdfObject(const TPdfObject&) = delete;
  TPdfObject& operator=(const TPdfObject&) = delete;

  // Writes the object's value (its own form above).
  virtual void InternalWriteToFile(std::string& out);
  // A reference for indirect objects and references, the value otherwise.
  void WriteValue(std::string& out);
  // The "n g obj" form of an indirect object.
  void WriteValueToFile(std::string& out);

  PdfObjectKind kind = PdfObjectKind::kDirect;
  int32_t number = -1;  // the entry of the cross-reference table, -1 until numbered
  uint16_t generation = 0;

 protected:
  TPdfObject() = default;
};

class TPdfNumber final : public TPdfObject {
 public:
  explicit TPdfNumber(int32_t v) : value(v) {}
  void InternalWriteToFile(std::string& out) override;
  int32_t value;
};

// "true" or "false" (an image mask's ImageMask needs one).
class TPdfBoolean final : public TPdfObject {
 public:
  explicit TPdfBoolean(bool v) : value(v) {}
  void InternalWriteToFile(std::string& out) override;
  bool value;
};

class TPdfName final : public TPdfObject {
 public:
  explicit TPdfName(std::string_view t) : text(t) {}
  void InternalWriteToFile(std::string& out) override;
  std::string text;
};

class TPdfString final : public TPdfObject {
 public:
  explicit TPdfString(std::string_view t) : text(t) {}
  void InternalWriteToFile(std::string& out) override;
  std::string text;
};

class TPdfReference final : public TPdfObject {
 public:
  TPdfReference(int32_t target, uint16_t gen) {
    kind = PdfObjectKind::kReference;
    number = target;
    generation = gen;
  }
  void InternalWriteToFile(std::string& out) override;
};

class TPdfArray final : public TPdfObject {
 public:
  // A direct object joins the array (owned from now on); an indirect one joins as a new
  // reference, unless the array already refers to it.
  void Add(std::unique_ptr<TPdfObject> direct);
  void Add(const TPdfObject& indirect);
  size_t Count() const { return items_.size(); }
  TPdfObject* At(size_t i) const { return items_[i].get(); }
  void InternalWriteToFile(std::string& out) override;

 private:
  std::vector<std::unique_ptr<TPdfObject>> items_;
};

class TPdfDictionary : public TPdfObject {
 public:
  // manager: resolves references when a value is looked up (null: references are answered
  // as they are).
  explicit TPdfDictionary(const TPdfObjectMgr* manager = nullptr) : manager_(manager) {}

  // Setting a key first removes a pair with that key, so the key moves to the end. An
  // indirect value is stored as a new reference to it.
  void Set(std::string_view key, std::unique_ptr<TPdfObject> direct);
  void Set(std::string_view key, const TPdfObject& indirect);
  void SetNumber(std::string_view key, int32_t value) { Set(key, std::make_unique<TPdfNumber>(value)); }
  void SetName(std::string_view key, std::string_view name) { Set(key, std::make_unique<TPdfName>(name)); }
  // Gives an existing key a new direct value where the key stands (appended when absent).
  void Replace(std::string_view key, std::unique_ptr<TPdfObject> direct);
  void Remove(std::string_view key);
  // The value of key (a reference resolved through the manager), or null.
  TPdfObject* Lookup(std::string_view key) const;
  size_t Count() const { return pairs_.size(); }
  std::string_view KeyAt(size_t i) const { return pairs_[i].key; }
  void InternalWriteToFile(std::string& out) override;

 private:
  struct Pair {
    std::string key;
    std::unique_ptr<TPdfObject> value;
  };
  const TPdfObjectMgr* manager_;
  std::vector<Pair> pairs_;
};

class TPdfStream final : public TPdfObject {
 public:
  // The dictionary starts with Filter (the empty name) and Length 0.
  explicit TPdfStream(const TPdfObjectMgr* manager = nullptr);
  void InternalWriteToFile(std::string& out) override;

  // The stream's dictionary; the Filter and Length it is written with are settled when the
  // stream is written.
  TPdfDictionary dictionary;
  std::string data;
};

// The resolver of object numbers.
class TPdfObjectMgr {
 public:
  virtual ~TPdfObjectMgr() = default;
  // The base answers null after the writer's message box.
  virtual TPdfObject* GetObject(int32_t number) const;
};

struct TPdfXrefEntry {
  char type = 'n';  // 'n' in use, 'f' free
  uint64_t offset = 0;
  uint16_t generation = 0;
  std::unique_ptr<TPdfObject> object;  // the owned object of an 'n' entry
};

// The cross-reference table: entry 0 is free (generation 65535, offset 0); entry n owns
// indirect object n.
class TPdfXref final : public TPdfObjectMgr {
 public:
  TPdfXref();
  // Numbers the object (1, 2, 3 ... in the order of addition) and takes it over.
  template <class T>
  T* AddObject(std::unique_ptr<T> object) {
    T* raw = object.get();
    Adopt(std::unique_ptr<TPdfObject>(object.release()));
    return raw;
  }
  TPdfObject* GetObject(int32_t number) const override;
  size_t Count() const { return entries_.size(); }
  TPdfXrefEntry& Entry(size_t i) { return entries_[i]; }
  const TPdfXrefEntry& Entry(size_t i) const { return entries_[i]; }
  // The "xref" section: "xref", "0 <count>", then one 20-byte line per entry.
  void WriteTable(std::string& out) const;

 private:
  void Adopt(std::unique_ptr<TPdfObject> object);
  std::vector<TPdfXrefEntry> entries_;
};

// "%PDF-1.4" CR LF.
class TPdfHeader {
 public:
  void Write(std::string& out) const;
};

// The trailer: its dictionary (Size first, then Root and Info) and the offset of the
// cross-reference table: "trailer" CR LF, the dictionary, CR LF "startxref" CR LF, the offset,
// CR LF "%%EOF" CR LF.
class TPdfTrailer {
 public:
  explicit TPdfTrailer(const TPdfObjectMgr* manager);
  void Write(std::string& out);
  TPdfDictionary dictionary;
  uint64_t xrefOffset = 0;
};

}  // namespace xb
