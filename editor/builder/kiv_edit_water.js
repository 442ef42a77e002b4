// Water
add_block("wa", "Water", "", "", "", "", 0);
add_label("wa_h", "Hold Ctrl+Shift and point into a basin: the pool's surface lies at the height you point at, and the water fills the basin below it. Point no higher than the lowest rim: water above a rim runs over it, and no pool forms. Where none forms, the pool that was there stays and a notice says why.", "", "", "wa", true, "");
