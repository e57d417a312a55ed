# dunmoral_windows_icon(TARGET SVG ICO RC): rasterises SVG at 16, 32 and 48 pixels into the
# icon file ICO, which the resource script RC of TARGET names. Each image is kept as PNG (3 KB
# where bitmaps took 15), which Windows reads since Vista, the oldest the program runs on.
# rsvg-convert and icotool are Debian's (librsvg2-bin, icoutils); the build machine runs them
# for the cross build.
function(dunmoral_windows_icon target svg ico rc)
    find_program(RSVG_CONVERT rsvg-convert REQUIRED)
    find_program(ICOTOOL icotool REQUIRED)
    get_filename_component(icon_dir ${ico} DIRECTORY)
    set(pngs)
    set(raw_pngs)
    set(rasterise)
    foreach(size 16 32 48)
        set(png ${icon_dir}/icon-${size}.png)
        list(APPEND pngs ${png})
        list(APPEND raw_pngs --raw=${png})
        list(APPEND rasterise COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg})
    endforeach()
    add_custom_command(OUTPUT ${ico}
        ${rasterise}
        COMMAND ${ICOTOOL} -c -o ${ico} ${raw_pngs}
        DEPENDS ${svg}
        COMMENT "Windows icon from ${svg}")
    target_sources(${target} PRIVATE ${ico})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${ico})
endfunction()
