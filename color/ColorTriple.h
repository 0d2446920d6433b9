// Three 32-bit floats: X, Y, Z or L*, a*, b*, depending on where they stand.
#pragma once

namespace tvx {

struct ColorTriple {
    float v[3];
    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

}  // namespace tvx
