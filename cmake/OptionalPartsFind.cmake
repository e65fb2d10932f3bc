# Looks for what each optional part needs (see OptionalParts.cmake) and sets
# VRX5120_BUILD_<PART>_ENABLED. Parts that are OFF look for nothing.

# The tool: CLI11 and nlohmann-json, both header-only. A cross build takes
# the build machine's copies of just these headers (see host/CMakeLists.txt).
vrx5120_part_wanted(VRX5120_BUILD_HOST_TOOL wanted)
if(wanted)
  if(CMAKE_CROSSCOMPILING)
    set(VRX5120_HOST_HEADERS /usr/include CACHE PATH
        "Where the CLI/ and nlohmann/ headers are found for a cross build")
    set(cli11_found NO)
    set(json_found NO)
    if(EXISTS ${VRX5120_HOST_HEADERS}/CLI/CLI.hpp)
      set(cli11_found YES)
    endif()
    if(EXISTS ${VRX5120_HOST_HEADERS}/nlohmann/json.hpp)
      set(json_found YES)
    endif()
  else()
    find_package(CLI11 CONFIG QUIET)
    find_package(nlohmann_json 3 QUIET)
    set(cli11_found ${CLI11_FOUND})
    set(json_found ${nlohmann_json_FOUND})
  endif()
  set(missing)
  if(NOT cli11_found)
    list(APPEND missing CLI11)
  endif()
  if(NOT json_found)
    list(APPEND missing nlohmann-json)
  endif()
  set(found YES)
  if(missing)
    set(found NO)
  endif()
  list(JOIN missing " and " missing)
  vrx5120_part_decide(VRX5120_BUILD_HOST_TOOL ${found} "the vrx5120 tool"
    "${missing} not found" "libcli11-dev nlohmann-json3-dev")
endif()

# The test suite: GoogleTest.
vrx5120_part_wanted(VRX5120_BUILD_TESTS wanted)
if(wanted)
  include(${CMAKE_CURRENT_LIST_DIR}/GoogleTest.cmake)
  vrx5120_part_decide(VRX5120_BUILD_TESTS "${VRX5120_GOOGLETEST_FOUND}"
    "the test suite" "GoogleTest not found" "${VRX5120_GOOGLETEST_PACKAGES}")
endif()

# The benchmarks: Google Benchmark.
# They load libVRX5120.so with a null libFTCSPI.so: Linux only.
vrx5120_part_wanted(VRX5120_BUILD_BENCH wanted)
if(wanted AND WIN32)
  vrx5120_part_decide(VRX5120_BUILD_BENCH NO "the benchmarks"
    "they run on Linux only" "")
elseif(wanted)
  find_package(benchmark QUIET)
  vrx5120_part_decide(VRX5120_BUILD_BENCH "${benchmark_FOUND}"
    "the benchmarks" "Google Benchmark not found" "libbenchmark-dev")
endif()

# The fuzz target: clang with libFuzzer and its sanitizer runtimes.
vrx5120_part_wanted(VRX5120_BUILD_FUZZ wanted)
if(wanted AND WIN32)
  vrx5120_part_decide(VRX5120_BUILD_FUZZ NO "the fuzz target"
    "it runs on Linux only" "")
elseif(wanted)
  set(found NO)
  string(CONCAT why "needs clang++ (CXX=clang++, or the fuzz preset), this "
         "build uses ${CMAKE_CXX_COMPILER_ID}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(why "clang++ cannot link with -fsanitize=fuzzer")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
    check_cxx_source_compiles([[
      #include <cstddef>
      #include <cstdint>
      extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) {
        return 0;
      }]] VRX5120_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    set(found ${VRX5120_HAVE_LIBFUZZER})
  endif()
  vrx5120_part_decide(VRX5120_BUILD_FUZZ "${found}" "the fuzz target"
    "${why}" "clang libclang-rt-dev")
endif()

# FTCSPI on libftdi1: libftdi1 (and libusb-1.0) through pkg-config.
vrx5120_part_wanted(VRX5120_BUILD_FTDI wanted)
if(wanted AND WIN32)
  vrx5120_part_decide(VRX5120_BUILD_FTDI NO "FTCSPI on libftdi1"
    "it is for Linux only" "")
elseif(wanted)
  find_package(PkgConfig QUIET)
  set(LIBFTDI1_FOUND NO)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(LIBFTDI1 QUIET IMPORTED_TARGET GLOBAL libftdi1)
  endif()
  vrx5120_part_decide(VRX5120_BUILD_FTDI "${LIBFTDI1_FOUND}"
    "FTCSPI on libftdi1" "libftdi1 not found" "libftdi1-dev pkg-config")
endif()

# HTML pages of the documentation: cmark-gfm, run on the build machine.
vrx5120_part_wanted(VRX5120_BUILD_HTML_DOCS wanted)
if(wanted)
  find_program(VRX5120_CMARK_GFM cmark-gfm)
  set(found NO)
  if(VRX5120_CMARK_GFM)
    set(found YES)
  endif()
  vrx5120_part_decide(VRX5120_BUILD_HTML_DOCS ${found}
    "the documentation as HTML" "cmark-gfm not found" "cmark-gfm")
endif()
