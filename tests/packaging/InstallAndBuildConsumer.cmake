# Installs the build into a fresh prefix, configures and builds the consumer
# project against it with the compiler's default standard, and runs it on the
# sample layout. Variables: BUILD_DIR, CONSUMER, WORK, GENERATOR, CXX, SAMPLE,
# EXPECTED (a regular expression the consumer's output must match).
file(REMOVE_RECURSE ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/RunStep.cmake)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK}/build --parallel 4)
# The host's own flags name no standard; the one it compiles at came from the package.
file(READ ${WORK}/build/build.ninja ninja)
string(REGEX MATCH "FLAGS = [^\n]*" flags "${ninja}")
message(STATUS "consumer ${flags}")
run(${WORK}/build/consumer ${SAMPLE} ${WORK}/copy.xml)
message(STATUS "consumer says: ${output}")
if(NOT output MATCHES "${EXPECTED}")
  message(FATAL_ERROR "unexpected output: ${output}")
endif()
# Only the public headers are installed.
file(GLOB_RECURSE internal RELATIVE ${WORK}/prefix/include ${WORK}/prefix/include/*_p.h
  ${WORK}/prefix/include/lds/platform/automation/TextForms.h
  ${WORK}/prefix/include/lds/common/xmlbag/XmlCharacters.h
  ${WORK}/prefix/include/lds/designer/drag/CDraggerDriver.h
  ${WORK}/prefix/include/lds/designer/surface/layoutor.h
  ${WORK}/prefix/include/lds/designer/surface/DesignerInternals.h)
if(internal)
  message(FATAL_ERROR "internal headers installed: ${internal}")
endif()
