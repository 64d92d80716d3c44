// Database natives about drivers and the session: registering and listing drivers, the
// default driver, the current area's driver and table extension, the user name, the area hooks.
#include <pwd.h>
#include <unistd.h>

#include <cstring>

#include "rdd/Dbf.h"
#include "rdd/NativeSupport.h"
#include "rdd/Registry.h"
#include "vm/NativeModule.h"

namespace xb {
namespace {

// RDDREGISTER(name, type)
void RddRegister() {
  char name[kMaxNameLength + 2];
  const char* text = ArgText(1, name, sizeof name);
  if (!text || !*text) InternalError(9001);
  if (ParStringLength(1) > kMaxNameLength) InternalError(9003);
  DriverRegister(text, static_cast<uint16_t>(ParamInt(2)));
}

// RDDSETDEFAULT([name]): the default in force before the call.
void RddSetDefault() {
  Item previous;
  NewStringCopy(previous, DefaultDriverName(), static_cast<uint32_t>(std::strlen(DefaultDriverName())));
  Item* held = ItemHold(&previous);
  char name[kMaxNameLength + 1];
  if (ArgText(1, name, sizeof name)) {
    NameNormalize(name, kMaxNameLength);
    if (!FindDriverModule(name)) {
      RaiseBaseError("DBCMD", 1015, kCanDefault);
    } else {
      DefaultDriverSet(name);
    }
  }
  ReturnItem() = *held;
  ItemRelease(held);
}

// RDDLIST([type]): names of the registered drivers of that type (default 1).
void RddList() {
  const uint16_t type = ArgOf(1, kMaskNumeric) ? static_cast<uint16_t>(ParamInt(1)) : 1;
  uint32_t count = 0;
  for (uint16_t i = 0; i < DriverCount(); ++i)
    if (DriverAt(i).type == type && type != kDriverTypeHidden) ++count;
  Item* list = ItemHold(nullptr);
  Item* elements = NewArray(*list, count, count);
  for (uint16_t i = 0, at = 0; i < DriverCount(); ++i) {
    const DriverEntry& e = DriverAt(i);
    if (e.type != type || type == kDriverTypeHidden) continue;
    Item name;
    NewStringCopy(name, e.name, static_cast<uint32_t>(std::strlen(e.name)));
    elements = ArrayItems(*list);  // the collector may not move elements, but re-read anyway
    elements[at++] = name;
  }
  ReturnItem() = *list;
  ItemRelease(list);
}

// RDDNAME(): the driver of the current area.
void RddName() {
  WorkArea* area = AreaOrError();
  if (!area) return RetCString("");
  char name[kMaxNameLength + 1] = "";
  Ops(area).SysName(area, name);
  RetCString(name);
}

// DBTABLEEXT(): the table extension of the current area's driver, or of the default driver.
void DbTableExt() {
  Item answer{};
  if (WorkArea* area = CurrentWorkArea()) {
    Ops(area).Info(area, 9, &answer);
  } else {
    const char* driver = *DefaultDriverName() ? DefaultDriverName() : "DBFNTX";
    if (!*DefaultDriverName()) {
      const DriverEntry* e = DriverFind("DBFNTX");
      if (!e || e->type != 1) InternalError(9006);
    }
    WorkArea* probe = AreaNew(driver);
    if (!probe) InternalError(9005);
    Ops(probe).Info(probe, 9, &answer);
    AreaRelease(probe);
  }
  ReturnItem() = answer;
}

// NETNAME(): the user's name, "" when it cannot be found.
void NetName() {
  char name[64] = "";
  if (getlogin_r(name, sizeof name) != 0) {
    name[0] = '\0';
    if (const passwd* user = getpwuid(geteuid())) std::snprintf(name, sizeof name, "%s", user->pw_name);
  }
  RetCString(name);
}

// DBAREAHOOKS(b1, ..., b8): the blocks the next table opened evaluates at its events (Dbf.h).
void DbAreaHooks() {
  const Item* blocks[kAreaHookCount] = {};
  for (uint16_t i = 0; i < kAreaHookCount; ++i) blocks[i] = ArgOf(i + 1, kBlock);
  DbfPendingHooksSet(blocks, kAreaHookCount);
}

}  // namespace

XB_NATIVE_MODULE(RddFunctions, {"RDDREGISTER", &RddRegister}, {"RDDSETDEFAULT", &RddSetDefault}, {"RDDLIST", &RddList},
                 {"RDDNAME", &RddName}, {"DBTABLEEXT", &DbTableExt}, {"NETNAME", &NetName},
                 {"DBAREAHOOKS", &DbAreaHooks});

}  // namespace xb
