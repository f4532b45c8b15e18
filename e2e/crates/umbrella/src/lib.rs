//! A user crate whose manifest decides how the macros name the scene library.

use velk_scene_macros::{vsn, vsn_list};

pub fn scene() -> impl Sized {
    vsn! {}
}

pub fn list() -> impl Sized {
    vsn_list! {}
}
