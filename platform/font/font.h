#pragma once
// A created font: the request it was made from and the face that serves it.

#include "platform/font/font_face.h"

#include <memory>

class CFont
{
public:
    CFont() = default;

    // Resolves the request to a face; false (and no face) when none is found.
    bool CreateFont(const qm::FontRequest& request);
    void DeleteObject();

    bool IsValid() const { return m_face != nullptr; }
    qm::FontFace* GetFace() const { return m_face.get(); }
    const qm::FontRequest& GetRequest() const { return m_request; }

private:
    qm::FontRequest m_request;
    std::shared_ptr<qm::FontFace> m_face;
};
