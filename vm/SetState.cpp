// The settings record.
#include "vm/SetState.h"

namespace xb {

SetState Settings;

}  // namespace xb
