// The process services: libraries answered by built-in providers, the module's file name,
// the version and the last error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "win/Windows.h"

namespace {

using namespace win;

int answer() { return 42; }
// The presence callback captures nothing and reads this global, so a test can make the library
// vanish after it was registered. SetUp restores it because it outlives each test.
bool g_present = true;

// The name is read as a string here, so an ordinal disguised as a pointer, such as 1, has to be
// turned away before this function is called.
FARPROC findInSample(const char* name) {
  return std::strcmp(name, "Answer") == 0 ? reinterpret_cast<FARPROC>(&answer) : nullptr;
}

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_present = true;
    RegisterBuiltinLibrary(BuiltinLibrary{"sample.dll", findInSample, [] { return g_present; }});
  }
};

TEST_F(KernelTest, LoadLibraryFindsProvidersByTheirFileName) {
  // The directory is dropped with either kind of slash, case is ignored, and .dll is added when
  // there is no extension. A trailing dot counts as an extension left empty, so "sample." is not
  // completed.
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"sample.dll", true},  {"SAMPLE.DLL", true},  {"sample", true},         {"C:\\dir\\Sample.dll", true},
               {"/usr/lib/sample.dll", true}, {"sample.", false}, {"sample.so", false}, {"missing.dll", false},
               {"", false}};
  for (const Case& c : cases) {
    // Reset for each case, so an error left by the one before cannot satisfy the check.
    SetLastError(0);
    const HMODULE m = LoadLibraryA(c.name);
    EXPECT_EQ(m != HMODULE{}, c.found) << c.name;
    if (m) {
      EXPECT_NE(m, GetModuleHandleA(nullptr)) << "a library is not the program";
      // Each load is paired with a release. A reference left over here would keep the library
      // loaded for later tests in the same process.
      EXPECT_TRUE(FreeLibrary(m));
    } else {
      EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << c.name;
    }
  }
  EXPECT_FALSE(LoadLibraryA(nullptr));
}

TEST_F(KernelTest, EntryPointsAndReferenceCounts) {
  const HMODULE m = LoadLibraryA("sample.dll");
  ASSERT_TRUE(m);
  auto f = GetProcAddressAs<int (*)()>(m, "Answer");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f(), 42);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(m, "answer"), nullptr) << "entry point names keep their case";
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(uintptr_t{1})), nullptr) << "no ordinals";
  EXPECT_EQ(GetProcAddress(GetModuleHandleA(nullptr), "Answer"), nullptr) << "the program exports nothing";

  // Looking a module up adds no reference. The count goes from 1 at the first load to 2 at the
  // second, then to 1 and 0 with the two releases, and only the last one unloads it.
  EXPECT_EQ(GetModuleHandleA("Sample"), m);
  const HMODULE again = LoadLibraryA("sample");
  EXPECT_EQ(again, m) << "the same library, one more reference";
  char name[64];
  EXPECT_EQ(GetModuleFileNameA(m, name, sizeof name), std::strlen("sample.dll"));
  EXPECT_STREQ(name, "sample.dll");
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_NE(GetProcAddress(m, "Answer"), nullptr) << "still loaded once";
  EXPECT_TRUE(FreeLibrary(m));
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(m, "Answer"), nullptr) << "unloaded";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(m));
  EXPECT_FALSE(GetModuleHandleA("sample.dll"));
}

TEST_F(KernelTest, AnAbsentProviderFailsToLoad) {
  g_present = false;
  EXPECT_FALSE(LoadLibraryA("sample.dll"));
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The same registration works again at once, so presence is asked at each load and not
  // remembered from the failure.
  g_present = true;
  const HMODULE m = LoadLibraryA("sample.dll");
  EXPECT_TRUE(m);
  FreeLibrary(m);
}

TEST_F(KernelTest, ModuleFileNameIsTheExecutablesPath) {
  char expected[4096];
  // readlink writes no terminator, hence the byte kept free and the zero stored at n.
  const ssize_t n = readlink("/proc/self/exe", expected, sizeof expected - 1);
  ASSERT_GT(n, 0);
  expected[n] = '\0';
  char path[4096];
  EXPECT_EQ(GetModuleFileNameA(HMODULE{}, path, sizeof path), static_cast<DWORD>(n));
  EXPECT_STREQ(path, expected);
  EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), static_cast<DWORD>(n));
  char small[5];
  SetLastError(0);
  // Five bytes hold four characters and the terminator. On truncation the result is the buffer
  // size, not the number of characters copied.
  EXPECT_EQ(GetModuleFileNameA(HMODULE{}, small, sizeof small), sizeof small) << "truncated";
  EXPECT_EQ(std::string(small), std::string(expected, 4));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetModuleFileNameA(HMODULE(uintptr_t{0x7F000FFF}), path, sizeof path), 0u) << "no such module";
}

TEST_F(KernelTest, VersionIsAWorkstationOfTheCurrentFamily) {
  OSVERSIONINFOEXA ex{};
  // The size field tells the call which of the two structures it was given, so it has to be set
  // first. The value 100 used below fits neither.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionEx(&ex));
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  OSVERSIONINFOA plain{};
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionEx(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 6u);
  OSVERSIONINFOA bad{};
  bad.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&bad));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(KernelTest, SystemTextsOfTheErrorNumbers) {
  char text[256];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 ERROR_INVALID_PRINTER_NAME, 0, text, sizeof text, nullptr);
  EXPECT_EQ(std::string(text), "El nombre de la impresora no es v\xE1lido.\r\n");
  // The returned length includes the closing line break but not the terminator.
  EXPECT_EQ(n, std::strlen(text));
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 999999, 0, text, sizeof text, nullptr), 0u);
  // Unlike GetModuleFileNameA, a buffer that is too small gives 0 here and not a shortened text.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_NOT_READY, 0, text, 5, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
