# The fuzz targets, each a file of this folder, and the library that it exercises.
set(VQ_FUZZ_TARGETS
    applet=vq_app chunk=vq_vm serialise=vq_libs packed=vq_platform picture=vq_media anim=vq_media
    sound=vq_media module=vq_media font=vq_scene tags=vq_scene pattern=vq_host icon=vq_platform
    catalog=vq_platform)

# The TMPDIR of their tests, which a fixture of tests/fuzz makes and finds empty again.
set(VQ_FUZZ_TEMPORARY ${PROJECT_BINARY_DIR}/fuzz-temporary)
