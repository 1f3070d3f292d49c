# Installs the build into a fresh prefix, builds examples/host against it as
# a host project would, and has it print the sample layout into a PDF.
# Variables: BUILD_DIR, EXAMPLE, WORK, GENERATOR, CXX, SAMPLE.
file(REMOVE_RECURSE ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/RunStep.cmake)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} -S ${EXAMPLE} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK}/build --parallel 4)
run(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${WORK}/build/labelhost-example ${SAMPLE}
    ${WORK}/labels.pdf)
message(STATUS "example says: ${output}")
if(NOT output MATCHES "^printed 4 labels to ")
  message(FATAL_ERROR "unexpected output: ${output}")
endif()
file(READ ${WORK}/labels.pdf head LIMIT 4 HEX)
if(NOT head STREQUAL "25504446")  # "%PDF"
  message(FATAL_ERROR "no PDF written")
endif()
