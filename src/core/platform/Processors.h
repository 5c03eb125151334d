#pragma once
// The processors the program may run on.

namespace zplat {

// The processors in the calling thread's affinity mask; when the system does not tell, the
// hardware's count. At least 1.
unsigned AllowedProcessorCount();

}  // namespace zplat
