# Small real media files for the emulator's library (audio, video, picture), made with ffmpeg
# at build time so that no binary sits in the repository. Without ffmpeg the emulator writes
# short placeholder contents instead.
find_program(PELIMOR_FFMPEG ffmpeg)
set(pelimor_media_dir ${CMAKE_BINARY_DIR}/devserver-media)
if(PELIMOR_FFMPEG)
  set(pelimor_media ${pelimor_media_dir}/tone.mp3 ${pelimor_media_dir}/clip.mp4
                    ${pelimor_media_dir}/picture.png)
  add_custom_command(OUTPUT ${pelimor_media}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pelimor_media_dir}
    COMMAND ${PELIMOR_FFMPEG} -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=1
            -b:a 32k ${pelimor_media_dir}/tone.mp3
    COMMAND ${PELIMOR_FFMPEG} -nostdin -v error -y -f lavfi
            -i testsrc=size=160x120:rate=10:duration=1 -pix_fmt yuv420p
            ${pelimor_media_dir}/clip.mp4
    COMMAND ${PELIMOR_FFMPEG} -nostdin -v error -y -f lavfi -i testsrc=size=64x48
            -frames:v 1 ${pelimor_media_dir}/picture.png
    COMMENT "Making the emulator's media files")
  add_custom_target(pelimor-devserver-media ALL DEPENDS ${pelimor_media})
  add_dependencies(pelimor-devserver pelimor-devserver-media)
endif()
target_compile_definitions(pelimor-devserver PRIVATE
                           PELIMOR_DEVSERVER_MEDIA_DIR="${pelimor_media_dir}")
