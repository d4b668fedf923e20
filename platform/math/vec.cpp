/*
 * Builds, combines and inverts affine transforms such as a node's world matrix. Vectors are
 * columns, so in a product the right-hand factor acts first. Points go through apply(), which adds
 * the translation, and directions through apply_vector(), which leaves it out.
 */
#include "platform/math/vec.h"

#include <numbers>

namespace lk {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Angles are in radians. A positive one turns y towards z here, z towards x in rot_y and x towards
// y in rot_z.
Mat rot_x(float a) {
    Mat r;
    float c = std::cos(a), s = std::sin(a);
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}
Mat rot_y(float a) {
    Mat r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}
Mat rot_z(float a) {
    Mat r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}
}  // namespace

Mat Mat::trs(Vec3 pos, Vec3 euler, Vec3 scale) {
    // Rotation order: z first, then x, then y (so a y-turn of a z-rotated card still squashes it sideways).
    Mat r = rot_y(euler.y * kDegToRad) * rot_x(euler.x * kDegToRad) * rot_z(euler.z * kDegToRad);
    // Scaling the columns is the same as a scale matrix on the right, so the scale acts before the
    // rotation, along the local axes. With scale (2, 1, 1) and a z turn of 90 degrees, (1, 0, 0)
    // goes to about (0, 2, 0).
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] *= scale.x;
        r.m[i][1] *= scale.y;
        r.m[i][2] *= scale.z;
    }
    r.t = pos;
    return r;
}

Mat Mat::operator*(const Mat& o) const {
    Mat r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    // The other's translation is a point in this matrix's space, so it is turned and scaled here
    // too before this translation is added.
    r.t = apply(o.t);
    return r;
}

Vec3 Mat::apply_vector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vec3 Mat::apply(Vec3 p) const {
    return apply_vector(p) + t;
}

Mat Mat::inverse() const {
    Mat r;
    const auto& a = m;
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (std::abs(det) < 1e-12) {
        // A zero scale (a z scale of 0 is common in scenes) makes the 3D matrix singular; invert the
        // 2D part alone and leave z untouched so point queries still work.
        double d2 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
        // With the 2D part singular as well, the result is the identity, not an error. Otherwise a
        // scale of (2, 4, 0) gives d2 = 8 and a diagonal of 0.5, 0.25 and 1.
        if (std::abs(d2) < 1e-12) return r;
        r.m[0][0] = static_cast<float>(a[1][1] / d2);
        r.m[0][1] = static_cast<float>(-a[0][1] / d2);
        r.m[1][0] = static_cast<float>(-a[1][0] / d2);
        r.m[1][1] = static_cast<float>(a[0][0] / d2);
        r.m[2][2] = 1;
        Vec3 nt = r.apply_vector(Vec3{t.x, t.y, 0});
        r.t = {-nt.x, -nt.y, 0};
        return r;
    }
    double inv = 1.0 / det;
    // Cofactors, transposed, over the determinant: the entry for row 0, column 1 comes from the
    // minor that leaves out row 1 and column 0.
    r.m[0][0] = static_cast<float>((a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv);
    r.m[0][1] = static_cast<float>((a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv);
    r.m[0][2] = static_cast<float>((a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv);
    r.m[1][0] = static_cast<float>((a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv);
    r.m[1][1] = static_cast<float>((a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv);
    r.m[1][2] = static_cast<float>((a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv);
    r.m[2][0] = static_cast<float>((a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv);
    r.m[2][1] = static_cast<float>((a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv);
    r.m[2][2] = static_cast<float>((a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv);
    // Undoing p -> Mp + t gives q -> M'q - M't, with M' the inverse, so the new translation is the
    // old one through the inverted part, negated.
    Vec3 nt = r.apply_vector(t);
    r.t = {-nt.x, -nt.y, -nt.z};
    return r;
}

Vec3 Mat::lossy_scale() const {
    // A length has no sign, so an axis mirrored by a scale of -2 reports 2.
    auto col = [&](int j) { return Vec3{m[0][j], m[1][j], m[2][j]}.length(); };
    return {col(0), col(1), col(2)};
}

}  // namespace lk
