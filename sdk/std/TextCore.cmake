# kstd: buffers, strings, UTF conversion and comparison, the recursive mutex, data streams, and
# on POSIX what a save needs: the links it follows, its held temporaries and the clean-up of those
# that killed saves left.
# Comparison and case mapping go through the platform: the Mac stand-ins on Linux, Windows'
# own locale services in the Windows trees.
set(KSTD_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Threads REQUIRED)

add_library(kstd STATIC
    ${KSTD_DIR}/Sources/assert.cpp
    ${KSTD_DIR}/Sources/const_string.cpp
    ${KSTD_DIR}/Sources/mutex.cpp
    ${KSTD_DIR}/Sources/utf_case.cpp
    ${KSTD_DIR}/Sources/utf_compare.cpp
    ${KSTD_DIR}/Sources/utf_convert.cpp)
target_include_directories(kstd PUBLIC ${KSTD_DIR}/Headers)
# Also linked into the plug-in's bundle, a shared object.
set_target_properties(kstd PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(kstd PUBLIC Threads::Threads)
if(KST_WINDOWS)
    target_sources(kstd PRIVATE ${KSTD_DIR}/Sources/text_win.cpp)
else()
    target_sources(kstd PRIVATE ${KSTD_DIR}/Sources/collate_mac.cpp ${KSTD_DIR}/Sources/case_mac.cpp
                                ${KSTD_DIR}/Sources/temporaries.cpp ${KSTD_DIR}/Sources/links.cpp)
    target_link_libraries(kstd PRIVATE mac_unicodeutilities mac_corefoundation)
endif()

set(KSTD_TESTS ${KSTD_DIR}/Sources/tests)
kst_test(kstd_buffer_test SOURCES ${KSTD_TESTS}/buffer_test.cpp LIBS kstd)
kst_test(kstd_string_test SOURCES ${KSTD_TESTS}/mbyte_string_test.cpp ${KSTD_TESTS}/const_string_test.cpp LIBS kstd)
kst_test(kstd_utf_test
    SOURCES ${KSTD_TESTS}/utf_convert_test.cpp ${KSTD_TESTS}/utf_compare_test.cpp ${KSTD_TESTS}/utf_case_test.cpp
    LIBS kstd)
kst_test(kstd_datastream_test SOURCES ${KSTD_TESTS}/datastream_test.cpp LIBS kstd)
kst_test(kstd_mutex_test SOURCES ${KSTD_TESTS}/mutex_test.cpp LIBS kstd)
kst_test(kstd_mutex_failure_test SOURCES ${KSTD_TESTS}/mutex_failure_test.cpp LIBS kstd)
if(TARGET kstd_mutex_failure_test)
    target_link_options(kstd_mutex_failure_test PRIVATE
        -Wl,--wrap=pthread_mutexattr_init -Wl,--wrap=pthread_mutexattr_settype
        -Wl,--wrap=pthread_mutexattr_destroy -Wl,--wrap=pthread_mutex_init)
endif()

# What a save needs, POSIX only.
if(NOT KST_WINDOWS)
    kst_test(kstd_links_test SOURCES ${KSTD_TESTS}/links_test.cpp LIBS kstd)
    # flock is wrapped at link time so that a test can act between the making of a temporary and
    # its lock, and between the clean-up's open of one and its unlink, and play other file
    # systems' locks; geteuid so that a plain user can play the owner of another user's files.
    kst_test(kstd_temporaries_test SOURCES ${KSTD_TESTS}/temporaries_test.cpp LIBS kstd)
    if(TARGET kstd_temporaries_test)
        target_link_options(kstd_temporaries_test PRIVATE -Wl,--wrap=flock -Wl,--wrap=geteuid)
    endif()
endif()

# What only the Linux trees can check: the calls into the Mac collation stand-in, and the
# conversions against ICU's.
if(KST_NATIVE)
    find_package(ICU REQUIRED COMPONENTS uc)
    kst_test(kstd_utf_native_test
        SOURCES ${KSTD_TESTS}/utf_compare_mac_test.cpp ${KSTD_TESTS}/utf_oracle_test.cpp
        LIBS kstd mac_unicodeutilities ICU::uc)
endif()

kst_fuzzer(kstd_utf_fuzz SOURCES ${KSTD_TESTS}/fuzz/utf_fuzz.cpp LIBS kstd CORPUS ${KSTD_TESTS}/fuzz/utf_seeds)
