# The WebAssembly programs, from one set of libraries: the page in
# KD_WEB_OUTPUT/web (the program, its texts and examples, index.html) and the
# headless program for Node.js in KD_WEB_OUTPUT/web-node, with the real files
# of the folder it runs in.
set(KD_WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
set(KD_WEB_OUTPUT ${CMAKE_SOURCE_DIR}/build CACHE PATH "Where web/ and web-node/ go")
set(KD_WEB_LINK -O2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=1)
foreach(program kosmodyn_page kosmodyn_node)
  add_executable(${program} ${CMAKE_SOURCE_DIR}/src/web_main.cpp)
  target_compile_options(${program} PRIVATE ${KD_WARNINGS})
  set_target_properties(${program} PROPERTIES OUTPUT_NAME kosmodyn SUFFIX ".js")
endforeach()

# The page: the browser backend, registered by web_main.cpp.
set(KD_PAGE_DIR ${KD_WEB_OUTPUT}/web)
file(GLOB KD_WEB_SOURCES CONFIGURE_DEPENDS ${KD_WEB_DIR}/*.cpp)
list(FILTER KD_WEB_SOURCES EXCLUDE REGEX "(png_writer_stored|system_stubs).cpp$")
add_library(kosmodyn_web STATIC ${KD_WEB_SOURCES})
target_include_directories(kosmodyn_web PRIVATE ${KD_INCLUDE_platform})
target_compile_options(kosmodyn_web PRIVATE ${KD_WARNINGS})
target_link_libraries(kosmodyn_web PUBLIC kosmodyn_platform)
target_compile_definitions(kosmodyn_page PRIVATE KD_WEB_PAGE=1)
target_link_libraries(kosmodyn_page PRIVATE kosmodyn_core kosmodyn_web)
# ASYNCIFY: the program's waiting loops (polls, delays) give the browser
# its turn at the backend's few waiting calls and go on where they were.
target_link_options(kosmodyn_page PRIVATE ${KD_WEB_LINK} -sENVIRONMENT=web -sASYNCIFY=1
  -sASYNCIFY_IMPORTS=["kd_web_wait","kd_web_store"] -sASYNCIFY_STACK_SIZE=65536
  -sEXPORTED_RUNTIME_METHODS=["FS","stringToUTF8","addRunDependency","removeRunDependency"]
  -sEXPORTED_FUNCTIONS=["_main","_malloc","_free"] -lidbfs.js --js-library ${KD_WEB_DIR}/web_library.js)
set_target_properties(kosmodyn_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KD_PAGE_DIR}
  LINK_DEPENDS ${KD_WEB_DIR}/web_library.js)
# The page and the program's folder as it starts out: texts and examples.
set(KD_WEB_FILES ${KD_WEB_DIR}/page/index.html ${KD_WEB_DIR}/page/page.js ${KD_WEB_DIR}/page/page.css
  ${KD_DATA_FILES})
set(KD_WEB_COPIES)
foreach(web_file ${KD_WEB_FILES})
  get_filename_component(web_name ${web_file} NAME)
  add_custom_command(OUTPUT ${KD_PAGE_DIR}/${web_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KD_PAGE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_file} ${KD_PAGE_DIR}/${web_name}
    DEPENDS ${web_file})
  list(APPEND KD_WEB_COPIES ${KD_PAGE_DIR}/${web_name})
endforeach()
# The names of the folder's first files, for the page to fetch.
set(KD_WEB_DATA_NAMES)
foreach(data_file ${KD_DATA_FILES})
  get_filename_component(data_name ${data_file} NAME)
  list(APPEND KD_WEB_DATA_NAMES "\"${data_name}\"")
endforeach()
list(JOIN KD_WEB_DATA_NAMES "," KD_WEB_DATA_JSON)
file(WRITE ${CMAKE_BINARY_DIR}/files.json "[${KD_WEB_DATA_JSON}]\n")
add_custom_command(OUTPUT ${KD_PAGE_DIR}/files.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_BINARY_DIR}/files.json ${KD_PAGE_DIR}/files.json
  DEPENDS ${CMAKE_BINARY_DIR}/files.json)
add_custom_target(kosmodyn_web_page ALL DEPENDS ${KD_WEB_COPIES} ${KD_PAGE_DIR}/files.json)

# The Node.js program: headless only. NODERAWFS: it sees the machine's real
# files; the environment (KOSMODYN_*) is the process's own.
target_link_libraries(kosmodyn_node PRIVATE kosmodyn_core)
target_link_options(kosmodyn_node PRIVATE ${KD_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  --pre-js ${KD_WEB_DIR}/node_environment.js)
set_target_properties(kosmodyn_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KD_WEB_OUTPUT}/web-node
  LINK_DEPENDS ${KD_WEB_DIR}/node_environment.js)
