// The registry: keys and values in the per-user store, refused names, and document types
// under HKEY_CLASSES_ROOT carried out as the desktop's registrations, checked with the
// desktop's own tools (xdg-mime, desktop-file-validate) in temporary user directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/CiRun.h"
#include "win/Windows.h"
#include "win/kernel/DocumentTypes.h"

namespace {

using namespace win;

// Exercises the registry calls, then looks at what they left on disk. The fixture points
// XDG_CONFIG_HOME and XDG_DATA_HOME into a fresh temporary directory before a test makes its first
// call, so keys are stored under config, and the document types found in HKEY_CLASSES_ROOT appear
// as MIME packages and desktop entries under data. The tests read those files with slurp and
// exists, and ask the desktop's tools about them through firstLine.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Runs a command line of fixed words (no outside input) and answers its first output line.
std::string firstLine(const std::string& command) {
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return "";
  char line[512] = {};
  std::string out;
  // Only the first line is kept, up to 511 characters. No output and a failed popen both give an
  // empty string, which installed takes as "not there".
  if (std::fgets(line, sizeof line, p)) out = line;
  ::pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The shell's "command -v" prints where it found the program and prints nothing if there is none.
bool installed(const char* program) { return !firstLine(std::string("command -v ") + program).empty(); }

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/xb-registry-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    dir = pattern;
    // These two are only named here, not created. The code under test makes them when it first
    // writes, so a test can show that nothing was written by finding no directory.
    config = dir + "/config";
    data = dir + "/data";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    const std::string rm = "rm -rf '" + dir + "'";
    [[maybe_unused]] const int r = std::system(rm.c_str());
  }
  // Returns void because the ASSERT macros need it. A failed one leaves only this helper; the
  // calling test runs on with the failure recorded.
  static void setDefault(HKEY root, const std::string& key, const std::string& value) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), ERROR_SUCCESS)
        << key;
    // A null value name means the key's default value. The length counts the closing NUL, as
    // REG_SZ data does.
    ASSERT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // The five keys a program writes to register its document type.
  static void registerDocument(const std::string& ext, const std::string& description, const std::string& exe) {
    // With ext "fac", the key ".fac" names the type "fac.Document", and the type's own key carries
    // the description, icon and open command. The command is also written under the extension
    // itself.
    setDefault(HKEY_CLASSES_ROOT, "." + ext, ext + ".Document");
    setDefault(HKEY_CLASSES_ROOT, "." + ext + "\\shell\\open\\command", exe + " \"%1\"");
    setDefault(HKEY_CLASSES_ROOT, ext + ".Document", description);
    setDefault(HKEY_CLASSES_ROOT, ext + ".Document\\DefaultIcon", exe + ",0");
    setDefault(HKEY_CLASSES_ROOT, ext + ".Document\\shell\\open\\command", exe + " \"%1\"");
  }
  std::string dir, config, data;
};

TEST_F(RegistryTest, KeysAndValuesLastInTheUsersStore) {
  HKEY k;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Prueba\\Uno", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // In UTF-8 the two accented letters take two bytes each, so with the closing NUL the text is 8
  // bytes long. The sizes below count bytes, not letters.
  const char text[] = "Ñandú";
  const DWORD number = 0x12345678;
  EXPECT_EQ(RegSetValueExA(k, "Nombre", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(k, "Numero", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  // A NUL, a line break, a space and a byte that is not valid UTF-8: values that a store keeping
  // plain text lines would lose unless it encoded them.
  const BYTE odd[] = {0, '\n', ' ', 0xFF};
  EXPECT_EQ(RegSetValueExA(k, "Bytes", 0, REG_BINARY, odd, sizeof odd), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  // On disk each sub-key lies in a "keys" directory of its parent, beside the parent's "values",
  // and keeps the letter case it was created with.
  EXPECT_TRUE(exists(config + "/xbase/registry/HKEY_CURRENT_USER/keys/Software/keys/Prueba/keys/Uno/values"));

  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\prueba\\UNO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << "names compare without case";
  RegCloseKey(k);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\PRUEBA\\uno", 0, KEY_READ, &k), ERROR_SUCCESS);
  char buffer[32];
  DWORD type = 0, size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(k, "NOMBRE", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, sizeof text);
  EXPECT_STREQ(buffer, text);
  DWORD read = 0;
  // The size is the room in the buffer going in and the length of the data coming out, so it has
  // to be set again before each query.
  size = 4;
  ASSERT_EQ(RegQueryValueExA(k, "Numero", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(read, number);
  BYTE back[8] = {};
  size = sizeof back;
  ASSERT_EQ(RegQueryValueExA(k, "Bytes", nullptr, &type, back, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof odd);
  EXPECT_EQ(std::memcmp(back, odd, sizeof odd), 0) << "every byte survives";
  // Two bytes are too few for the 8 of the text. The call fails but still reports the length
  // needed, so a caller can allocate and ask again.
  size = 2;
  EXPECT_EQ(RegQueryValueExA(k, "Nombre", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text) << "the size needed";
  // A null buffer only asks for the length, so it succeeds even with a size of 0.
  size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "Nombre", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(RegQueryValueExA(k, "Falta", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // k still comes from the RegOpenKeyExA call with KEY_READ, and the right to write is checked for
  // the handle, not for the key.
  EXPECT_EQ(RegSetValueExA(k, "Otro", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_ACCESS_DENIED)
      << "opened for reading only";
  RegCloseKey(k);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nada", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  // Deleting is not recursive: a key must lose its sub-keys before it can go.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Prueba"), ERROR_ACCESS_DENIED) << "it has a sub-key";
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Prueba\\Uno"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Prueba\\Uno", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, NamesThatCouldLeaveTheStoreAreRefused) {
  // Key names become path parts, so a slash, "." and ".." are refused, as are empty parts (a
  // doubled, leading or trailing backslash) and control characters.
  for (const char* name : {"a/b", "..", "a\\..\\..\\b", ".", "a\\\\b", "a\x01", "\\a", "a\\"}) {
    HKEY k;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_INVALID_NAME)
        << name;
    // Opening checks the name as well: the answer is ERROR_INVALID_NAME and not
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, name, 0, KEY_READ, &k), ERROR_INVALID_NAME) << name;
  }
  EXPECT_FALSE(exists(dir + "/b")) << "nothing outside the store";
  EXPECT_FALSE(exists(config + "/xbase/registry/b"));
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  ::setenv("HOME", dir.c_str(), 1);
  // The base directory is now relative, so the store falls back to .config under HOME. HOME points
  // at dir, which keeps the result inside the directory that TearDown removes.
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_TRUE(exists(dir + "/.config/xbase/registry/HKEY_CURRENT_USER/keys/Software"))
      << "a relative XDG_CONFIG_HOME is ignored";
  EXPECT_FALSE(exists("relative"));
}

TEST_F(RegistryTest, ExecLinesQuoteTheProgramAndPassTheFile) {
  // Two layers of escaping meet here. Inside the quotes a backslash, dollar or backquote gets a
  // backslash, and the desktop file then doubles each backslash: $ ends as two backslashes and $,
  // and a single backslash ends as four. A percent sign is doubled because it would start a field
  // code, and "%1" turns into %f.
  struct Case {
    const char* command;
    const char* exec;
  } cases[] = {
      {"/usr/bin/factura \"%1\"", "\"/usr/bin/factura\" %f"},
      {"\"/opt/mis programas/factura\" \"%1\"", "\"/opt/mis programas/factura\" %f"},
      {"/opt/$HOME/x \"%1\"", "\"/opt/\\\\$HOME/x\" %f"},
      {"/opt/a\\b \"%1\"", "\"/opt/a\\\\\\\\b\" %f"},
      {"/opt/100% \"%1\"", "\"/opt/100%%\" %f"},
      {"/opt/x `rm -rf ~` \"%1\"", "\"/opt/x \\\\`rm -rf ~\\\\`\" %f"},
      {"/opt/mis programas/factura \"%1\"", "\"/opt/mis programas/factura\" %f"},
      {"\"/opt/a b\" -x \"%1\"", "\"/opt/a b\" \"-x\" %f"},
  };
  // Without quotes, all the text before "%1" is taken as the program, spaces included: /opt/mis
  // programas/factura stays one word. With a quoted program, what follows is a separate argument,
  // as -x shows.
  for (const Case& c : cases) EXPECT_EQ(kernel::DesktopExecOf(c.command), c.exec) << c.command;
}

TEST_F(RegistryTest, DocumentTypesBecomeTheDesktopsRegistrations) {
  if (!installed("xdg-mime") || !installed("update-mime-database") || !installed("update-desktop-database")) {
    // FAIL returns from the test, so under CI missing tools are an error and elsewhere they only
    // skip it.
    if (xb::testing::RunByCi()) FAIL() << "xdg-utils, shared-mime-info and desktop-file-utils are needed";
    GTEST_SKIP() << "the desktop's tools are not installed";
  }
  registerDocument("fac", "Factura de Ñandú & Cía", "/opt/mis programas/factura");
  const std::string package = slurp(data + "/mime/packages/xbase-fac.xml");
  EXPECT_NE(package.find("<mime-type type=\"application/x-xbase-fac\">"), std::string::npos) << package;
  EXPECT_NE(package.find("<glob pattern=\"*.fac\"/>"), std::string::npos);
  // The ampersand has to be escaped in the package, which is XML.
  EXPECT_NE(package.find("Factura de Ñandú &amp; Cía"), std::string::npos);
  const std::string entry = slurp(data + "/applications/xbase-fac.desktop");
  EXPECT_NE(entry.find("MimeType=application/x-xbase-fac;"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Exec=\"/opt/mis programas/factura\" %f"), std::string::npos) << entry;
  if (installed("desktop-file-validate")) {
    // The validator prints nothing about a correct entry; 2>&1 brings in complaints written to the
    // error stream.
    EXPECT_EQ(firstLine("desktop-file-validate '" + data + "/applications/xbase-fac.desktop' 2>&1"), "");
  }

  // Without the desktop variables xdg-mime can't hand the question to a particular desktop's own
  // tool, so the answer does not depend on the session the test runs in.
  const std::string env = "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_HOME='" + data +
                          "' XDG_CONFIG_HOME='" + config + "' XDG_DATA_DIRS=/usr/share ";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // query. Its content is plain text, so the expected type has to come from the .fac in its name.
  std::ofstream(dir + "/enero.fac") << "datos";
  EXPECT_EQ(firstLine(env + "xdg-mime query filetype '" + dir + "/enero.fac'"), "application/x-xbase-fac")
      << "the mime database was updated";
  EXPECT_EQ(firstLine(env + "xdg-mime query default application/x-xbase-fac"), "xbase-fac.desktop");

  // The type gone from the registry: its files go too.
  for (const char* key : {"fac.Document\\shell\\open\\command", "fac.Document\\shell\\open", "fac.Document\\shell",
                          "fac.Document\\DefaultIcon",
                          "fac.Document", ".fac\\shell\\open\\command", ".fac\\shell\\open", ".fac\\shell", ".fac"})
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, key), ERROR_SUCCESS) << key;
  // The loop deletes from the deepest key upwards, since a key with sub-keys is refused. Once the
  // extension and its type are gone, neither file may remain.
  EXPECT_FALSE(exists(data + "/applications/xbase-fac.desktop"));
  EXPECT_FALSE(exists(data + "/mime/packages/xbase-fac.xml"));
}

TEST_F(RegistryTest, UnsafeExtensionsAreNotCarriedOut) {
  // The asterisk would act as a wildcard in the package's glob pattern. The key itself is still
  // stored, as setDefault asserts; only the desktop files are held back.
  setDefault(HKEY_CLASSES_ROOT, ".a*b", "x.Document");
  setDefault(HKEY_CLASSES_ROOT, ".a*b\\shell\\open\\command", "/bin/x \"%1\"");
  // The extension is harmless here, but the type name it gives contains path steps.
  setDefault(HKEY_CLASSES_ROOT, ".ok", "../../evil");
  EXPECT_FALSE(exists(data + "/applications"));
  EXPECT_FALSE(exists(data + "/mime"));
}

}  // namespace
