#pragma once
#include <QLabel>

// The maker's handwritten signature at `height`, its width following the image. Without the
// image it stays hidden and takes no space.
class PersonaSignature : public QLabel {
    Q_OBJECT
public:
    explicit PersonaSignature(int height, QWidget* parent = nullptr);
};
