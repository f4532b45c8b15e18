use velk_scene_macros::{vsn, vsn_list};

#[test]
fn macros_name_the_umbrella_crate() {
    // Compiles only through `::velk::scene`: `velk_scene` is no dependency.
    let scene: velk::scene::SceneScope<()> = vsn! {};
    let list: velk::scene::SceneListScope<()> = vsn_list! {};
    assert_eq!(scene, velk::scene::SceneScope(()));
    assert_eq!(list, velk::scene::SceneListScope(()));
}
