# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which std::thread and std::mutex need). Libraries come from
# scripts/windows-deps: pass its folder as TVX_WIN_DEPS (default: the cache
# the script fills).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TVX_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TVX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TVX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TVX_MINGW_TRIPLE}-windres)

if(NOT TVX_WIN_DEPS)
  if(DEFINED ENV{TVX_WIN_CACHE})
    set(TVX_WIN_DEPS "$ENV{TVX_WIN_CACHE}/prefix")
  else()
    set(TVX_WIN_DEPS "$ENV{HOME}/.cache/tvx-win/prefix")
  endif()
endif()
set(TVX_WIN_DEPS "${TVX_WIN_DEPS}" CACHE PATH "Folder of the Windows libraries scripts/windows-deps built")

set(CMAKE_FIND_ROOT_PATH /usr/${TVX_MINGW_TRIPLE} ${TVX_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the .pc files of the Windows libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${TVX_WIN_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Libraries named without pkg-config (libharu) are found there too.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${TVX_WIN_DEPS}/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${TVX_WIN_DEPS}/include)
# Self-contained programs: no MinGW runtime DLLs to ship beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -L${TVX_WIN_DEPS}/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -L${TVX_WIN_DEPS}/lib")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
