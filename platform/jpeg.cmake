# The JPEG picture seam: libjpeg-turbo decoding straight into QImage rows.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/JpegPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegPicture.h
)
target_link_libraries(platform PUBLIC JPEG::JPEG)
