#pragma once
// The program's image reader (files through the image-file class), installed
// for the length of a test that renders textures or image fills.

#include "render/images/image_file_reader.h"

namespace qm::test {

class ImageReaderScope
{
public:
    ImageReaderScope() { setImageReader(&m_reader); }
    ~ImageReaderScope() { setImageReader(nullptr); }
    ImageReaderScope(const ImageReaderScope&) = delete;
    ImageReaderScope& operator=(const ImageReaderScope&) = delete;

private:
    ImageFileReader m_reader;
};

} // namespace qm::test
