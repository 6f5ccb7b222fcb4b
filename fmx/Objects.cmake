# Host object handles, their registry and symbol finder, script runs and idle tasks; on the Mac
# trees also the implementations over the host's frameworks, host values and libappshim.
target_sources(fmx PRIVATE
    src/objects/AccessMgr.cpp
    src/objects/AccessMgrOfPlugin.cpp
    src/objects/FmClassImp.cpp
    src/objects/FmDatabase.cpp
    src/objects/FmLayoutScript.cpp
    src/objects/FmSession.cpp
    src/objects/FmWindow.cpp
    src/objects/HostKey.cpp
    src/objects/IdleTaskMgr.cpp
    src/objects/ScriptRuns.cpp)
target_include_directories(fmx PUBLIC ${KST_SOURCE_DIR}/corvid/include)
target_link_libraries(fmx PUBLIC fmsdk)
if(KST_NATIVE)
    target_sources(fmx PRIVATE
        src/objects/TaskLockMutex.cpp
        src/objects/mac/AppShim.cpp
        src/objects/mac/HostFields.cpp
        src/objects/mac/HostPath.cpp
        src/objects/mac/HostText.cpp
        src/objects/mac/MacDatabaseImp.cpp
        src/objects/mac/FSRefHolder.cpp
        src/objects/mac/MacMemberImps.cpp
        src/objects/mac/MacSessionImp.cpp
        src/objects/mac/MacWindowImp.cpp
        src/objects/mac/PlatSymFinderMac.cpp
        src/objects/mac/Registration.cpp
        src/objects/mac/UniversalPath.cpp
        src/objects/mac/WindowUtils.cpp)
    target_link_libraries(fmx PUBLIC mac_windows mac_cfbundle mac_dynamicloader mac_corefoundation)
else()
    target_sources(fmx PRIVATE
        src/objects/win/TaskLockWin.cpp
        src/objects/win/PlatSymFinderWin.cpp
        src/objects/win/Registration.cpp
        src/objects/win/WinSessionImp.cpp
        src/objects/win/WinDatabaseImp.cpp
        src/objects/win/WinWindows.cpp
        src/objects/win/WinScriptRun.cpp)
endif()

# Scenario tests against each simulated host profile, each profile in its own process.
if(KST_NATIVE AND KST_WITH_TESTS)
    kst_test(fmx_objects_test
        SOURCES tests/objects/HostObjectsTest.cpp tests/objects/ScriptRunTest.cpp tests/objects/HostPathTest.cpp
        LIBS fmx host_mac_entry fmx_test_support)
    target_compile_definitions(fmx_objects_test PRIVATE PROFILE_ROOT="${CMAKE_BINARY_DIR}/host/mac/profiles")
    add_dependencies(fmx_objects_test host_profiles)
    set_tests_properties(fmx_objects_test PROPERTIES ENVIRONMENT KST_HOST_PROFILE=56-2)
    foreach(profile 50 51 52 53 54 55 56-1)
        add_test(NAME fmx_objects_test_${profile} COMMAND fmx_objects_test)
        set_tests_properties(fmx_objects_test_${profile} PROPERTIES ENVIRONMENT KST_HOST_PROFILE=${profile}
            TIMEOUT 300)
    endforeach()
endif()

# The host-path conversions round-trip on a simulated host (the default profile).
if(KST_NATIVE)
    kst_fuzzer(fmx_host_path_fuzz SOURCES fuzz/HostPathFuzz.cpp LIBS fmx host_mac_entry
               CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/host-path-corpus)
    foreach(target fmx_host_path_fuzz fmx_host_path_fuzz_replay)
        if(TARGET ${target})
            target_compile_definitions(${target} PRIVATE PROFILE_ROOT="${CMAKE_BINARY_DIR}/host/mac/profiles")
            add_dependencies(${target} host_profiles)
        endif()
    endforeach()
endif()

# libappshim present or absent beside a plug-in bundle; the load happens once per process.
if(KST_NATIVE AND KST_WITH_TESTS)
    # The simulated host's recording libappshim, as it lies beside its probe plug-in.
    kst_test(fmx_appshim_test SOURCES tests/objects/AppShimTest.cpp LIBS fmx host_mac_entry)
    target_compile_definitions(fmx_appshim_test PRIVATE PROFILE_ROOT="${CMAKE_BINARY_DIR}/host/mac/profiles"
        RECORDING_SHIM="${CMAKE_BINARY_DIR}/host/mac/bundles/Probe.fmplugin/Contents/MacOS/libappshim.dylib")
    add_dependencies(fmx_appshim_test host_profiles host_probe_plugin)
    set_tests_properties(fmx_appshim_test PROPERTIES ENVIRONMENT "KST_HOST_PROFILE=56-2;KST_APPSHIM=absent")
    foreach(variant "51;absent" "51;present" "56-2;present")
        list(GET variant 0 profile)
        list(GET variant 1 shim)
        add_test(NAME fmx_appshim_test_${profile}_${shim} COMMAND fmx_appshim_test)
        set_tests_properties(fmx_appshim_test_${profile}_${shim} PROPERTIES
            ENVIRONMENT "KST_HOST_PROFILE=${profile};KST_APPSHIM=${shim}" TIMEOUT 300)
    endforeach()
endif()
