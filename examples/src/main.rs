//! A small game crate that builds its scenes with the velk scene macros.
//!
//! It depends on the umbrella crate `velk` only, so the macros name the
//! scene library as `::velk::scene`.

use velk::scene::{SceneListScope, SceneScope};
use velk_scene_macros::{vsn, vsn_list};

fn main() {
    let scene = vsn! {};
    let list = vsn_list! {};
    println!("scene: {}", describe(&scene));
    println!("scene list: {}", describe(&list));
    assert_eq!(scene, SceneScope(()));
    assert_eq!(list, SceneListScope(()));
}

fn describe<T: std::fmt::Debug>(value: &T) -> String {
    format!("{value:?} of type {}", std::any::type_name::<T>())
}
