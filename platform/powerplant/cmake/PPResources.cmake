# pp_embed_resources(<target> <folder> <function>): compiles the JSON resources of the folder into
# the target, registered by calling `void <function>()`.
function(pp_embed_resources target folder function)
    file(GLOB files CONFIGURE_DEPENDS ${folder}/*.json)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DRESOURCE_DIR=${folder} -DOUTPUT=${output} -DFUNCTION=${function}
                -P ${PP_EMBED_SCRIPT}
        DEPENDS ${files} ${PP_EMBED_SCRIPT}
        COMMENT "Embedding the resources of ${target}")
    target_sources(${target} PRIVATE ${output})
endfunction()
