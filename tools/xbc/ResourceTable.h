// The program's resources (icons, cursors and bitmaps) as a C++ source file: a table of the
// files' bytes that registers itself with the platform layer at start-up (win/Resource.h).
// xbc writes it for an executable it builds, and the build helpers (xbase_add_resources,
// xbase_add_program) ask xbc for it, so the rules below have one home.
//
// A resource has a kind (ICON for a ".ico" file, CURSOR for ".cur", BITMAP for ".bmp"), a name
// (letters, digits and "_.$-", found without regard to case; or a number from 1 to 65535) and
// a file, which must be a regular file that is not empty. One kind and name may be given once.
#pragma once

#include <string>
#include <vector>

namespace xb::xbc {

struct ResourceSpec {
  std::string kind;  // ICON, CURSOR or BITMAP
  std::string name;
  std::string file;
};

// A resource given by its file alone ("logo.bmp": BITMAP LOGO) or as NAME=FILE: the kind from
// the extension, the name from the file name without folder and extension. False (with the
// reason in `error`) when the extension names no kind.
bool ResourceFromFile(const std::string& argument, ResourceSpec& spec, std::string& error);

// True for a file name a resource can be given by (".ico", ".cur", ".bmp", either case).
bool IsResourceFile(const std::string& argument);

// Checks every resource and writes the table's source; false with one "error: ..." line per
// problem in `errors`.
bool WriteResourceTable(const std::vector<ResourceSpec>& resources, std::string& source, std::string& errors);

}  // namespace xb::xbc
