# Generates the game's resource set into ${VEXEL_RESOURCE_DIR} from the sources in this folder,
# with the tools in tools/ and a few Debian packages:
#
#   GameUI.plist + GameUI.png   atlas/atlas.xml, atlas/tiles.xml and the drawings in atlas/  (atlas_builder),
#     + GameUI-half.png         and the page at half size
#   logo.png                    logo/logo.svg                                                (atlas_builder)
#   Font/raleway_55.fnt + .png  rendered from an open-licensed TrueType font                 (bmfont_builder)
#   Font/Digitalt.ttf, Font/futura light bt.ttf
#                               open-licensed fonts copied from Debian packages under the names the
#                               game asks for, each with its licence beside it
#   Sounds/*                    sounds/<name>.xml recipes (sound_synth), the .mp3 ones encoded by lame
#   Text/TextPack_Vietnamese.xml text/TextPack_Vietnamese.xml
#   everything under config/    copied unchanged to the resource root
#
# and, outside the resource set, the desktop icon: icon/vexel.svg drawn at each size of
# VEXEL_ICON_SIZES into ${VEXEL_ICON_DIR} (atlas_builder).
#
# Each output has its own command with exact dependencies, so a rebuild remakes only what changed.
# Nothing reads the clock or an unseeded random source: the same sources give the same bytes.
# ${CMAKE_CURRENT_BINARY_DIR}/regenerate.sh re-runs every generator into another folder; the
# asset tests use it to check that two builds agree byte for byte.

set(vexel_res ${VEXEL_RESOURCE_DIR})
set(vexel_assets_src ${CMAKE_CURRENT_SOURCE_DIR})
set(vexel_assets_outputs)
# Generator steps as shell lines for regenerate.sh; @OUT@ stands for its output folder.
set(vexel_regenerate_lines)

function(vexel_quote out)
  set(quoted)
  foreach(arg ${ARGN})
    list(APPEND quoted "'${arg}'")
  endforeach()
  list(JOIN quoted " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# --- Tools from Debian -------------------------------------------------------------------------

find_program(VEXEL_LAME lame)
if(NOT VEXEL_LAME)
  message(FATAL_ERROR "assets: the mp3 encoder 'lame' is missing: install the Debian package lame (scripts/install-deps.sh)")
endif()

# Finds one font file under /usr/share/fonts; a missing one names the package that provides it.
function(vexel_find_font var file package)
  find_file(${var} ${file}
    PATHS /usr/share/fonts
    PATH_SUFFIXES ${ARGN}
    NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "assets: font ${file} not found under /usr/share/fonts: install the Debian package ${package} (scripts/install-deps.sh)")
  endif()
endfunction()

function(vexel_find_licence var package)
  set(path /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "assets: the licence of ${package} (${path}) is missing: reinstall the Debian package ${package}")
  endif()
  set(${var} ${path} PARENT_SCOPE)
endfunction()

# The bold digits of the score ("Digitalt"): League Spartan Bold, SIL Open Font License 1.1.
vexel_find_font(VEXEL_FONT_DIGITS LeagueSpartan-Bold.otf fonts-league-spartan opentype/league-spartan truetype/league-spartan)
vexel_find_licence(VEXEL_FONT_DIGITS_LICENCE fonts-league-spartan)
# The light text face ("futura light bt"): Quicksand Light, SIL Open Font License 1.1.
vexel_find_font(VEXEL_FONT_LIGHT Quicksand-Light.ttf fonts-quicksand truetype/quicksand)
vexel_find_licence(VEXEL_FONT_LIGHT_LICENCE fonts-quicksand)
# The bitmap score font ("raleway_55") is rendered from Quicksand Bold at 55 pixels.
vexel_find_font(VEXEL_FONT_BITMAP Quicksand-Bold.ttf fonts-quicksand truetype/quicksand)
set(VEXEL_FONT_BITMAP_LICENCE ${VEXEL_FONT_LIGHT_LICENCE})

# --- Atlas and logo ----------------------------------------------------------------------------

file(GLOB_RECURSE vexel_atlas_sources CONFIGURE_DEPENDS ${vexel_assets_src}/atlas/*.xml ${vexel_assets_src}/atlas/*.svg)
add_custom_command(
  OUTPUT ${vexel_res}/GameUI.png ${vexel_res}/GameUI-half.png ${vexel_res}/GameUI.plist
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vexel_res}
  COMMAND atlas_builder atlas ${vexel_assets_src}/atlas/atlas.xml ${vexel_res}
  DEPENDS atlas_builder ${vexel_atlas_sources}
  COMMENT "Building the texture atlas GameUI.plist"
  VERBATIM)
list(APPEND vexel_assets_outputs ${vexel_res}/GameUI.png ${vexel_res}/GameUI-half.png ${vexel_res}/GameUI.plist)
vexel_quote(line "$<TARGET_FILE:atlas_builder>" atlas ${vexel_assets_src}/atlas/atlas.xml)
list(APPEND vexel_regenerate_lines "${line} \"$OUT\"")

set(vexel_logo_size 1280 320)
add_custom_command(
  OUTPUT ${vexel_res}/logo.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vexel_res}
  COMMAND atlas_builder image ${vexel_assets_src}/logo/logo.svg ${vexel_logo_size} ${vexel_res}/logo.png
  DEPENDS atlas_builder ${vexel_assets_src}/logo/logo.svg
  COMMENT "Drawing logo.png"
  VERBATIM)
list(APPEND vexel_assets_outputs ${vexel_res}/logo.png)
vexel_quote(line "$<TARGET_FILE:atlas_builder>" image ${vexel_assets_src}/logo/logo.svg ${vexel_logo_size})
list(APPEND vexel_regenerate_lines "${line} \"$OUT/logo.png\"")

# --- Fonts -------------------------------------------------------------------------------------

add_custom_command(
  OUTPUT ${vexel_res}/Font/raleway_55.fnt ${vexel_res}/Font/raleway_55.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vexel_res}/Font
  COMMAND bmfont_builder ${VEXEL_FONT_BITMAP} 55 ${vexel_res}/Font/raleway_55.fnt
  DEPENDS bmfont_builder ${VEXEL_FONT_BITMAP}
  COMMENT "Rendering the bitmap font raleway_55.fnt"
  VERBATIM)
list(APPEND vexel_assets_outputs ${vexel_res}/Font/raleway_55.fnt ${vexel_res}/Font/raleway_55.png)
vexel_quote(line "$<TARGET_FILE:bmfont_builder>" ${VEXEL_FONT_BITMAP} 55)
list(APPEND vexel_regenerate_lines "mkdir -p \"$OUT/Font\"" "${line} \"$OUT/Font/raleway_55.fnt\"")

# Copies one file into the resource folder, remade when the source changes.
function(vexel_copy_asset from to)
  add_custom_command(
    OUTPUT "${vexel_res}/${to}"
    COMMAND ${CMAKE_COMMAND} -E copy "${from}" "${vexel_res}/${to}"
    DEPENDS "${from}"
    COMMENT "Copying ${to}"
    VERBATIM)
  set(vexel_assets_outputs ${vexel_assets_outputs} "${vexel_res}/${to}" PARENT_SCOPE)
endfunction()

vexel_copy_asset(${VEXEL_FONT_DIGITS} "Font/Digitalt.ttf")
vexel_copy_asset(${VEXEL_FONT_DIGITS_LICENCE} "Font/Digitalt.LICENSE.txt")
vexel_copy_asset(${VEXEL_FONT_LIGHT} "Font/futura light bt.ttf")
vexel_copy_asset(${VEXEL_FONT_LIGHT_LICENCE} "Font/futura light bt.LICENSE.txt")
vexel_copy_asset(${VEXEL_FONT_BITMAP_LICENCE} "Font/raleway_55.LICENSE.txt")
vexel_copy_asset(${vexel_assets_src}/fonts/FONTS.txt "Font/FONTS.txt")

# --- Sounds ------------------------------------------------------------------------------------

# The files the game plays; each comes from sounds/<name>.xml. The extension says the format.
set(vexel_sounds
  background.mp3
  button_click.mp3
  select_block.mp3
  add_block.wav
  new_three_block.mp3
  add_fail.mp3
  get_score.mp3
  end_game.mp3
  takescreenshot.mp3)
# Constant bit rate, no replay-gain scan, no ID3 tag: the encode depends on the samples alone.
set(vexel_lame_flags --quiet --noreplaygain -q 4 -b 128)
set(vexel_wav_dir ${CMAKE_CURRENT_BINARY_DIR}/sounds)

list(APPEND vexel_regenerate_lines "mkdir -p \"$OUT/Sounds\"")
foreach(sound ${vexel_sounds})
  get_filename_component(name ${sound} NAME_WE)
  get_filename_component(ext ${sound} LAST_EXT)
  set(recipe ${vexel_assets_src}/sounds/${name}.xml)
  if(ext STREQUAL ".wav")
    add_custom_command(
      OUTPUT ${vexel_res}/Sounds/${sound}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${vexel_res}/Sounds
      COMMAND sound_synth ${recipe} ${vexel_res}/Sounds/${sound}
      DEPENDS sound_synth ${recipe}
      COMMENT "Synthesising ${sound}"
      VERBATIM)
    vexel_quote(line "$<TARGET_FILE:sound_synth>" ${recipe})
    list(APPEND vexel_regenerate_lines "${line} \"$OUT/Sounds/${sound}\"")
  else()
    # The WAV is kept in the build tree; the synthesiser leaves an unchanged file untouched, so
    # a tool rebuild that changes no sample does not re-encode.
    add_custom_command(
      OUTPUT ${vexel_wav_dir}/${name}.wav
      COMMAND ${CMAKE_COMMAND} -E make_directory ${vexel_wav_dir}
      COMMAND sound_synth ${recipe} ${vexel_wav_dir}/${name}.wav
      DEPENDS sound_synth ${recipe}
      COMMENT "Synthesising ${name}.wav"
      VERBATIM)
    add_custom_command(
      OUTPUT ${vexel_res}/Sounds/${sound}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${vexel_res}/Sounds
      COMMAND ${VEXEL_LAME} ${vexel_lame_flags} ${vexel_wav_dir}/${name}.wav ${vexel_res}/Sounds/${sound}
      DEPENDS ${vexel_wav_dir}/${name}.wav
      COMMENT "Encoding ${sound}"
      VERBATIM)
    vexel_quote(synth_line "$<TARGET_FILE:sound_synth>" ${recipe})
    vexel_quote(lame_line ${VEXEL_LAME} ${vexel_lame_flags})
    list(APPEND vexel_regenerate_lines
      "${synth_line} \"$OUT/${name}.wav\""
      "${lame_line} \"$OUT/${name}.wav\" \"$OUT/Sounds/${sound}\""
      "rm -f \"$OUT/${name}.wav\"")
  endif()
  list(APPEND vexel_assets_outputs ${vexel_res}/Sounds/${sound})
endforeach()

# --- Text pack and configuration ---------------------------------------------------------------

vexel_copy_asset(${vexel_assets_src}/text/TextPack_Vietnamese.xml "Text/TextPack_Vietnamese.xml")

# The game's configuration files, owned elsewhere; the folder may be empty or absent. Hidden
# files (placeholders such as .gitkeep) are not resources.
file(GLOB_RECURSE vexel_config_files LIST_DIRECTORIES false CONFIGURE_DEPENDS
  RELATIVE ${vexel_assets_src}/config ${vexel_assets_src}/config/*)
foreach(file ${vexel_config_files})
  if(NOT file MATCHES "(^|/)\\.")
    vexel_copy_asset(${vexel_assets_src}/config/${file} "${file}")
  endif()
endforeach()

# --- Desktop icon ------------------------------------------------------------------------------

# Not a resource of the game: the icon that an installation gives the desktop, laid out as the
# hicolor theme wants it (${VEXEL_ICON_DIR}/hicolor/<size>/apps/vexel.png, and the drawing itself
# as the scalable one), so that the install rules copy the folder as it is.
set(vexel_icon_svg ${vexel_assets_src}/icon/vexel.svg)
foreach(size ${VEXEL_ICON_SIZES})
  set(png ${VEXEL_ICON_DIR}/hicolor/${size}x${size}/apps/vexel.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXEL_ICON_DIR}/hicolor/${size}x${size}/apps
    COMMAND atlas_builder image ${vexel_icon_svg} ${size} ${size} ${png}
    DEPENDS atlas_builder ${vexel_icon_svg}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND vexel_assets_outputs ${png})
endforeach()
add_custom_command(
  OUTPUT ${VEXEL_ICON_DIR}/hicolor/scalable/apps/vexel.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${vexel_icon_svg} ${VEXEL_ICON_DIR}/hicolor/scalable/apps/vexel.svg
  DEPENDS ${vexel_icon_svg}
  COMMENT "Copying the scalable icon"
  VERBATIM)
list(APPEND vexel_assets_outputs ${VEXEL_ICON_DIR}/hicolor/scalable/apps/vexel.svg)

# --- Target ------------------------------------------------------------------------------------

add_custom_target(vexel_assets ALL DEPENDS ${vexel_assets_outputs})

list(JOIN vexel_regenerate_lines "\n" vexel_regenerate_body)
file(GENERATE
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/regenerate.sh
  CONTENT "#!/bin/sh
# Generated by assets/generate.cmake: re-runs every asset generator into the folder given.
set -e
OUT=\"$1\"
if [ -z \"$OUT\" ]; then echo 'usage: regenerate.sh <output folder>' >&2; exit 2; fi
mkdir -p \"$OUT\"
${vexel_regenerate_body}
")
