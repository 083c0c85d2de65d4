# Compiles a text file of resources/ into a target, as the std::string_view zarnms::embedded::NAME.
function(zarnms_embed target name file)
    set(source ${PROJECT_SOURCE_DIR}/resources/${file})
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/embedded_text.cpp.in ${generated} @ONLY)
    target_sources(${target} PRIVATE ${generated})
endfunction()
