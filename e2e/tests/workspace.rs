//! The manifest cache under a real parallel build: a workspace of crates
//! that each have their own manifest (the umbrella crate, the libraries by
//! their own names, the umbrella as a dev-dependency only), each with many
//! calls of the macros, built by one `cargo build -j`. Every crate compiles
//! only if its calls expand against its own manifest, and after a manifest
//! changes between builds, the rebuild expands against the new one.

use std::path::Path;
use std::process::Command;

use velk_e2e::{e2e_dir, nested_target_dir, scratch_dir};

/// Calls per crate, of each macro.
const CALLS: usize = 150;

fn write(path: &Path, contents: &str) {
    std::fs::create_dir_all(path.parent().expect("a folder")).expect("make the folder");
    std::fs::write(path, contents).expect("write a workspace file");
}

/// The dependency lines of a member crate: `velk` (the umbrella), `direct`
/// (`velk_ecs` and `velk_scene` by their own names).
fn dependencies(kind: &str) -> String {
    let fixtures = e2e_dir().join("../fixtures");
    let fixture = |name: &str| format!("{name} = {{ path = {:?} }}\n", fixtures.join(name));
    match kind {
        "umbrella" => fixture("velk"),
        "direct" => fixture("velk_ecs") + &fixture("velk_scene"),
        other => panic!("no such dependency kind {other}"),
    }
}

fn manifest(name: &str, deps: &str, dev_deps: &str) -> String {
    let macros = e2e_dir().join("../velk_scene_macros");
    format!(
        "[package]\nname = \"{name}\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n\
         [dependencies]\nvelk_scene_macros = {{ path = {macros:?} }}\n{deps}\n\
         [dev-dependencies]\n{dev_deps}"
    )
}

/// Calls of all three macros that compile only when their expansion names
/// the libraries by the path that the manifest of `kind` allows. The code
/// written by hand names the ECS library the same way.
fn calls(kind: &str) -> String {
    let ecs = if kind == "umbrella" {
        "::velk::ecs"
    } else {
        "::velk_ecs"
    };
    let mut source = format!(
        "#![allow(dead_code)]\n\
         use velk_scene_macros::{{vsn, vsn_list, SceneComponent}};\n\
         use {ecs} as ecs;\n\n"
    );
    for i in 0..CALLS {
        source.push_str(&format!(
            "pub fn scene_{i}() -> impl Sized {{ vsn! {{}} }}\n\
             pub fn list_{i}() -> impl Sized {{ vsn_list! {{}} }}\n\
             #[derive(SceneComponent, Clone, Default)]\n\
             #[scene(\"scenes/s{i}.vsn\")]\n\
             #[require(Marker{i})]\n\
             pub struct Derived{i}(u32);\n\
             #[derive(Clone, Default)] pub struct Marker{i};\n\
             impl ecs::component::Component for Marker{i} {{ type Mutability = ecs::component::Mutable; }}\n\
             impl ecs::template::FromTemplate for Derived{i} {{ type Template = Derived{i}; }}\n\
             impl ecs::template::Template for Derived{i} {{\n\
                 type Output = Derived{i};\n\
                 fn build(&self, _: &ecs::template::TemplateContext) -> Self {{ self.clone() }}\n\
             }}\n"
        ));
    }
    source
}

fn cargo(workspace: &Path, args: &[&str]) {
    let output = Command::new(std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_string()))
        .args(args)
        .arg("--manifest-path")
        .arg(workspace.join("Cargo.toml"))
        .arg("--target-dir")
        .arg(nested_target_dir())
        .output()
        .expect("run cargo");
    assert!(
        output.status.success(),
        "cargo {args:?} failed:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn every_crate_expands_against_its_own_manifest() {
    let root = scratch_dir("workspace");
    let members = ["umbrella_a", "umbrella_b", "direct", "dev_only"];
    write(
        &root.join("Cargo.toml"),
        &format!("[workspace]\nresolver = \"2\"\nmembers = {members:?}\n"),
    );
    for name in ["umbrella_a", "umbrella_b"] {
        write(
            &root.join(name).join("Cargo.toml"),
            &manifest(name, &dependencies("umbrella"), ""),
        );
        write(&root.join(name).join("src/lib.rs"), &calls("umbrella"));
    }
    write(
        &root.join("direct/Cargo.toml"),
        &manifest("direct", &dependencies("direct"), ""),
    );
    write(&root.join("direct/src/lib.rs"), &calls("direct"));
    // The calls of a crate that lists the umbrella only for its tests.
    write(
        &root.join("dev_only/Cargo.toml"),
        &manifest("dev_only", "", &dependencies("umbrella")),
    );
    write(&root.join("dev_only/src/lib.rs"), "");
    write(&root.join("dev_only/tests/scenes.rs"), &calls("umbrella"));

    let jobs = std::thread::available_parallelism()
        .map_or(4, |n| n.get())
        .to_string();
    cargo(
        &root,
        &[
            "build",
            "--quiet",
            "--workspace",
            "--all-targets",
            "-j",
            &jobs,
        ],
    );

    // Two crates swap what they list: each rebuild must read the changed
    // manifest, or its calls name a library it no longer has.
    write(
        &root.join("direct/Cargo.toml"),
        &manifest("direct", &dependencies("umbrella"), ""),
    );
    write(&root.join("direct/src/lib.rs"), &calls("umbrella"));
    write(
        &root.join("umbrella_b/Cargo.toml"),
        &manifest("umbrella_b", &dependencies("direct"), ""),
    );
    write(&root.join("umbrella_b/src/lib.rs"), &calls("direct"));
    cargo(
        &root,
        &[
            "build",
            "--quiet",
            "--workspace",
            "--all-targets",
            "-j",
            &jobs,
        ],
    );
}
