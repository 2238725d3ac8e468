# Builds the front end (its packages by its lock file, then the Vite production build) and
# embeds the output into the library pralix_embedded, with the context built around it.

find_program(NPM npm REQUIRED)
set(ui_dir ${CMAKE_SOURCE_DIR}/ui)
set(ui_dist ${CMAKE_BINARY_DIR}/ui-dist)
set(ui_lock_stamp ${ui_dir}/node_modules/.pralix-lock)

add_custom_command(OUTPUT ${ui_lock_stamp}
  COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E copy package-lock.json ${ui_lock_stamp}
  WORKING_DIRECTORY ${ui_dir}
  DEPENDS ${ui_dir}/package-lock.json
  COMMENT "Installing the front end's packages")

file(GLOB_RECURSE ui_inputs CONFIGURE_DEPENDS ${ui_dir}/src/* ${ui_dir}/public/*)
file(GLOB ui_config CONFIGURE_DEPENDS ${ui_dir}/index.html ${ui_dir}/package.json
  ${ui_dir}/vite.config.* ${ui_dir}/tsconfig*.json)
# The page's own build settings reach Vite through the environment; the file changes only when a
# value does, and rebuilds the page then.
set(ui_settings ${CMAKE_BINARY_DIR}/ui-settings.txt)
file(CONFIGURE OUTPUT ${ui_settings} CONTENT
  "PRALIX_MAC_WARRANTY_URL=${PRALIX_MAC_WARRANTY_URL}\nPRALIX_WEB_SERVICE_URL=${PRALIX_WEB_SERVICE_URL}\n")

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/ui-dist.stamp
  COMMAND ${CMAKE_COMMAND} -E env PRALIX_MAC_WARRANTY_URL=${PRALIX_MAC_WARRANTY_URL}
    PRALIX_WEB_SERVICE_URL=${PRALIX_WEB_SERVICE_URL}
    ${NPM} run --silent build -- --outDir ${ui_dist} --emptyOutDir --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/ui-dist.stamp
  WORKING_DIRECTORY ${ui_dir}
  DEPENDS ${ui_inputs} ${ui_config} ${ui_lock_stamp} ${ui_settings}
  COMMENT "Building the front end")

set(embedded_cpp ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
add_custom_command(OUTPUT ${embedded_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND embed_assets ${ui_dist} ${embedded_cpp} --table pralix::embedded_assets
    --icon /favicon.png --icon-function pralix::embedded_window_icon
  DEPENDS embed_assets ${CMAKE_BINARY_DIR}/ui-dist.stamp
  COMMENT "Embedding the front end")

add_library(pralix_embedded STATIC ${embedded_cpp} ${CMAKE_SOURCE_DIR}/src/lib/embedded_app_context.cpp)
target_link_libraries(pralix_embedded PUBLIC pralix_lib)
