// The empty scene and the empty scene list, named through the umbrella crate.

use velk::scene::{SceneListScope, SceneScope};
use velk_scene_macros::{vsn, vsn_list};

fn main() {
    let scene: SceneScope<()> = vsn! {};
    let list: SceneListScope<()> = vsn_list! {};
    assert_eq!(scene, SceneScope(()));
    assert_eq!(list, SceneListScope(()));
}
