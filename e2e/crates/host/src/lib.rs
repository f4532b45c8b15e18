//! Builds the macros, the umbrella crate and the test macro
//! `touch_manifest!` together, so that the tests can hand them to rustc
//! directly. It does not call `touch_manifest!` itself, which would make
//! cargo rebuild it every time.

pub fn scene() -> velk::scene::SceneScope<()> {
    velk_scene_macros::vsn! {}
}
