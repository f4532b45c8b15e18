// Fuzzes `vsn_list!` through the C ABI door; see fuzz_vsn.cpp.

#define VELK_FUZZ_MACRO VELK_MACRO_VSN_LIST
#include "fuzz_vsn.cpp"
