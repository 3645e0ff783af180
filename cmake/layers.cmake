# The layers' include folders. Includes name their layer ("dict/dictfile.h"), so a layer's
# headers are found under a folder of the build tree, layers/<layer>/, that holds one link,
# <layer>, to the layer's sources and nothing else. A library gives its users its own layer's
# folder; it sees another layer's headers only through a library of that layer it links, so
# the link lines of each src/*/CMakeLists.txt are the layers it may use, and an include of any
# other layer fails to compile ("No such file or directory").
#
# tarlo_layer_headers(<target> <layer>): <target> is a library of <layer> (src/<layer>/).
function(tarlo_layer_headers target layer)
    set(root ${CMAKE_BINARY_DIR}/layers/${layer})
    cmake_path(ABSOLUTE_PATH layer BASE_DIRECTORY ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src NORMALIZE
               OUTPUT_VARIABLE sources)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${sources} ${root}/${layer} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
