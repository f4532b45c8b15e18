//! Large input in real rustc runs, with debug info and the scenes spawned so
//! that their code is generated: a scene list longer than rustc can take as
//! one chain of nested tuples, and one entity of many entries, whose
//! patches rustc's debug info cannot take as one run of scopes.

use std::process::Output;

use velk_e2e::{rustc, scratch_dir, UMBRELLA_MANIFEST};

fn compile(name: &str, body: &str) -> Output {
    let dir = scratch_dir(name);
    let file = dir.join("lib.rs");
    let common = velk_e2e::e2e_dir().join("pass/common/scene_types.rs");
    let source = format!(
        "#![allow(unused)]\n#[path = {common:?}] mod scene_types;\nuse scene_types::*;\n\
         use velk::ecs::world::World;\nuse velk::scene::SpawnScene;\n{body}"
    );
    std::fs::write(&file, source).expect("write the source");
    std::fs::write(dir.join("Cargo.toml"), UMBRELLA_MANIFEST).expect("write the manifest");
    rustc(&file, Some(&dir), &dir)
        .arg("-Cdebuginfo=2")
        .output()
        .expect("run rustc")
}

fn assert_compiles(name: &str, output: &Output) {
    assert!(
        output.status.success(),
        "{name}: {:?}\n{}",
        output.status,
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn a_long_scene_list_compiles() {
    let items: Vec<String> = (0..1_500)
        .map(|i| format!("Size {{ w: {i}, h: 1 }} Offset({i}, 2)"))
        .collect();
    let body = format!(
        "pub fn spawn(world: &mut World) {{\n\
             world.spawn_scene_list(velk_scene_macros::vsn_list! {{ {} }});\n\
         }}\n",
        items.join(" -- ")
    );
    assert_compiles("long_list", &compile("large_list", &body));
}

#[test]
fn an_entity_of_many_entries_compiles() {
    let entries: Vec<String> = (0..10_000)
        .map(|i| {
            if i % 2 == 0 {
                format!("Size {{ w: {i} }}")
            } else {
                format!("Offset({i}, 0)")
            }
        })
        .collect();
    let body = format!(
        "pub fn spawn(world: &mut World) {{\n\
             world.spawn_scene(velk_scene_macros::vsn! {{ {} }});\n\
         }}\n",
        entries.join(" ")
    );
    assert_compiles("many_entries", &compile("large_entity", &body));
}
