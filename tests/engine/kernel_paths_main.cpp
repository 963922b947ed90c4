// Prints, on one line, the kernel paths of the build it is part of, after the
// build's name given as its argument: the test command runs it after each
// build's tests, so its log says which paths each build exercised.
#include <cstdio>

#include "fast/kernel_paths.h"

int main(int argc, char** argv) {
  std::printf("Kernel paths of the %s build:", argc > 1 ? argv[1] : "this");
  const char* separator = " ";
  for (const tickwave::KernelPath& k : tickwave::kernelPaths) {
    std::printf("%s%s: %s", separator, k.helper, k.path);
    separator = "; ";
  }
  std::printf("\n");
  return 0;
}
