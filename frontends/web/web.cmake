# The browser build (emcmake cmake ... , see run-web.sh): the program and the
# emulated PC as they are, the web front end, and a page of its own. Included
# by the top-level CMakeLists.txt in place of the native front ends.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/frontends/web)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)
add_executable(piq-web ${WEB_SOURCES}
  ${CMAKE_SOURCE_DIR}/frontends/common/button_hold.cpp
  ${CMAKE_SOURCE_DIR}/frontends/common/screen_zoom.cpp
  ${CMAKE_SOURCE_DIR}/frontends/common/cp437.cpp
  ${CMAKE_SOURCE_DIR}/frontends/common/view.cpp)
piq_room_root(WEB_ROOT frontends/web)
piq_room_root(FRONT_ROOT frontends/common)
target_include_directories(piq-web PRIVATE ${WEB_ROOT} ${FRONT_ROOT})
target_link_libraries(piq-web PRIVATE piqshell piqmachine)
# index.html, index.js and index.wasm in page/: the folder holds the page's
# files and nothing else, and is served as it is.
set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set_target_properties(piq-web PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${WEB_PAGE_DIR})
target_link_options(piq-web PRIVATE
  # The program's waits unwind to the browser and come back.
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[]
  "SHELL:--shell-file ${WEB_DIR}/shell.html"
  "SHELL:--pre-js ${WEB_DIR}/page.js"
  # The artwork travels inside the page, off drive C: (main.cpp).
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/PIQ.PCX@/piq-data/PIQ.PCX"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/PIQMENU.PCX@/piq-data/PIQMENU.PCX")
set_property(TARGET piq-web APPEND PROPERTY LINK_DEPENDS
  ${WEB_DIR}/shell.html ${WEB_DIR}/page.js ${CMAKE_SOURCE_DIR}/data/PIQ.PCX ${CMAKE_SOURCE_DIR}/data/PIQMENU.PCX)
# The user guide beside the page (guide.html and its pictures in page/guide/),
# for the page's link to it.
file(GLOB GUIDE_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/guide/*.png)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${WEB_PAGE_DIR}/guide.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/guide_html.py ${CMAKE_SOURCE_DIR}/docs/guide.md ${WEB_PAGE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/guide_html.py ${CMAKE_SOURCE_DIR}/docs/guide.md ${GUIDE_PICTURES}
  COMMENT "The guide for the web page")
add_custom_target(piq-web-guide DEPENDS ${WEB_PAGE_DIR}/guide.html)
add_dependencies(piq-web piq-web-guide)
