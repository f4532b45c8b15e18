//! A user crate that lists neither the scene library nor the umbrella crate:
//! the macros still name the scene library by its own name, as a plain path.
//! A local module of that name stands in for it, so the crate compiles
//! exactly when the expansion is `velk_scene::...` (a leading `::` would
//! look for a crate).

mod velk_scene {
    pub struct SceneScope<S>(pub S);
    pub struct SceneListScope<L>(pub L);
}

use velk_scene_macros::{vsn, vsn_list};

pub fn scene() -> impl Sized {
    vsn! {}
}

pub fn list() -> impl Sized {
    vsn_list! {}
}
