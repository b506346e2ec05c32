# The temporary folder of the fuzz tests, their TMPDIR: cmake -DFOLDER=PATH -DSTEP=make|check -P this.
# Before them it is made empty; after them it must be empty still, since a target that ends takes
# away all that it made there.
if(STEP STREQUAL "make")
    file(REMOVE_RECURSE ${FOLDER})
    file(MAKE_DIRECTORY ${FOLDER})
    return()
endif()
file(GLOB left RELATIVE ${FOLDER} LIST_DIRECTORIES true ${FOLDER}/*)
file(REMOVE_RECURSE ${FOLDER})
if(left)
    message(FATAL_ERROR "The fuzz tests left this in their temporary folder: ${left}")
endif()
