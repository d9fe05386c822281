// SDL2 is opened only by a run that shows the desktop window: a program that never asks for it
// does not have it mapped.
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(SdlLibrary, ProgramsWithoutTheDesktopWindowDoNotMapIt) {
#if SM_WINDOW_FRONT
  EXPECT_EQ(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
#else
  GTEST_SKIP() << "the window front end is not built (no libsdl2-dev)";
#endif
}
