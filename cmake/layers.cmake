# The layers' include folders. Includes name their layer ("dict/dictfile.h"), so a layer's
# headers are found under a folder of the build tree, layers/<layer>/, that holds one link,
# <layer>, to the layer's sources and nothing else. A library gives its users its own layer's
# folder; it sees another layer's headers only through a library of that layer it links, so
# the link lines of each src/*/CMakeLists.txt are the layers it may use, and an include of any
# other layer fails to compile ("No such file or directory"). Each library is a layer of its
# own, with its own folder: two libraries that shared one would see each other's headers
# without linking each other. The test support follows the same rule (tests/support/ is
# "support/", tests/windowsupport/ "windowsupport/").
#
# tarlo_layer_headers(<target> <layer> [<folder>]): <target> is the library of <layer>, whose
# sources are <folder>, by default src/<layer>/.
function(tarlo_layer_headers target layer)
    set(root ${CMAKE_BINARY_DIR}/layers/${layer})
    if(ARGC GREATER 2)
        set(sources ${ARGV2})
    else()
        cmake_path(ABSOLUTE_PATH layer BASE_DIRECTORY ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src NORMALIZE
                   OUTPUT_VARIABLE sources)
    endif()
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${sources} ${root}/${layer} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
