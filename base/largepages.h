#pragma once

namespace corvane {

// Asks that the memory the program's main heap grows into come in the
// kernel's large pages (2 MB) where the system allows it. A large register
// is read into about 200 MB of small blocks; in 4 KB pages the kernel spends
// a third of the start-up filling them in one by one. Call first thing in
// main(), before any large allocation; does nothing where it cannot.
void preferLargePages();

} // namespace corvane
