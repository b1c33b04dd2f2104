# The browser build of the oakstone program: the page's script and wasm, and one package of
# the assets and of the two fonts cut down to the glyphs the game draws. Included from
# src/app/CMakeLists.txt.
target_sources(oakstone PRIVATE ${PROJECT_SOURCE_DIR}/src/app/web_loop.cpp)
set_target_properties(oakstone PROPERTIES SUFFIX ".js")
set(oak_web_name oakstone)
if(OAK_WEB_THREADS)
  # A page served cross-origin isolated loads this one instead of the one-thread build. The
  # workers are started before main(): a thread asked for while the page's thread runs the
  # game could otherwise only start once it returns to the browser. One worker per core but
  # the page's own, as natively, at most eight.
  set(oak_web_name oakstone-threads)
  set_target_properties(oakstone PROPERTIES OUTPUT_NAME ${oak_web_name})
  target_link_options(oakstone PRIVATE
    "-sPTHREAD_POOL_SIZE=Math.min(8,Math.max(1,(navigator.hardwareConcurrency||2)-1))")
endif()

# Debian's python3-fonttools belongs to Debian's own Python, whatever else is on the PATH.
set(OAK_FONT_SUBSET /usr/bin/python3 -m fontTools.subset)
set(oak_fonts ${CMAKE_BINARY_DIR}/web-fonts)
set(oak_latin_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(oak_cjk_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
# The same code points the UI bakes: its Latin ranges, and the privacy panel's heading.
add_custom_command(OUTPUT ${oak_fonts}/DejaVuSans.ttf ${oak_fonts}/wqy-microhei.ttc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${oak_fonts}
  COMMAND ${OAK_FONT_SUBSET} ${oak_latin_font} --unicodes=U+0020-024F,U+2000-206F,U+2190-21FF
          --output-file=${oak_fonts}/DejaVuSans.ttf
  COMMAND ${OAK_FONT_SUBSET} ${oak_cjk_font} --font-number=0 --text=隐私政策
          --output-file=${oak_fonts}/wqy-microhei.ttc
  DEPENDS ${oak_latin_font} ${oak_cjk_font}
  COMMENT "Cutting the UI fonts to the glyphs the game uses")
add_custom_target(oak_web_fonts DEPENDS ${oak_fonts}/DejaVuSans.ttf ${oak_fonts}/wqy-microhei.ttc)
add_dependencies(oakstone oak_web_fonts)

# htons and friends are listed because this Emscripten's socket emulation needs them but
# does not pull them in itself when the exports are named.
target_link_options(oakstone PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=$<IF:$<BOOL:${OAK_WEB_THREADS}>,web$<COMMA>worker,web> -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_oak_web_background,_htons,_ntohs,_htonl -sEXPORTED_RUNTIME_METHODS=ccall,FS
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/address.js" "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${oak_fonts}/DejaVuSans.ttf@${oak_latin_font}"
  "SHELL:--preload-file ${oak_fonts}/wqy-microhei.ttc@${oak_cjk_font}")
set_property(TARGET oakstone APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/address.js
             ${PROJECT_SOURCE_DIR}/web/pre.js)

# The page and its server script sit beside the program in the build folder.
add_custom_command(TARGET oakstone POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:oakstone>/${oak_web_name}.js
          $<TARGET_FILE_DIR:oakstone>/${oak_web_name}.wasm $<TARGET_FILE_DIR:oakstone>/${oak_web_name}.data
          $<$<BOOL:${OAK_WEB_THREADS}>:$<TARGET_FILE_DIR:oakstone>/${oak_web_name}.worker.js> ${CMAKE_BINARY_DIR}/)
